#!/usr/bin/env python3
"""Signs release files as the release does, with throwaway keys.

Each key is made here, in a keyring of its own in a temporary folder, never
in the repository. A key that can sign gives SHA256SUMS.asc and
vask-rpg-VERSION.tar.gz.asc (and signs no other file), which gpg --verify
accepts for those files and refuses for files altered by one byte, and
leaves the files as they were. A key that cannot sign (unknown, expired,
with no secret part) fails the release itself before it builds anything,
and the release names the key; one whose passphrase gpg-agent does not hold
is named as such, at once, even where gpg could ask on a terminal (a
pinentry that never answers is set up), and also when the agent forgets it
before the end. A signed release takes the .debs' maintainer from the key.

    signing.py --cmake CMAKE --source SOURCE_DIR
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path[:0] = [os.path.dirname(os.path.abspath(__file__)),
                os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib")]
import vasktest  # noqa: E402

SUMS = (b"0" * 64 + b"  vask-rpg-1.0.0.html\n" +
        b"1" * 64 + b"  vask-rpg-1.0.0.tar.gz\n")
# The release files signed, and one that is not.
SIGNED = {"SHA256SUMS": SUMS, "vask-rpg-1.0.0.tar.gz": b"\x1f\x8b source"}
UNSIGNED = "vask-rpg-1.0.0-Linux-x86_64.tar.gz"
# A pinentry that never answers, as one on a terminal nobody watches.
DEAF_PINENTRY = "#!/bin/sh\nexec sleep 600\n"


def gpg(home, *argv, check=True):
    """Runs gpg on the keyring HOME; returns the finished run."""
    result = subprocess.run(["gpg", "--homedir", home, "--batch", "--no-tty"]
                            + list(argv), stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    if check and result.returncode != 0:
        raise RuntimeError("gpg %s failed: %s" % (
            " ".join(argv), result.stderr.decode(errors="replace")))
    return result


def new_key(home, uid, *extra, passphrase=""):
    """Makes a signing key for UID in HOME; returns its fingerprint."""
    gpg(home, "--passphrase", passphrase, "--pinentry-mode", "loopback",
        *extra, "--quick-gen-key", uid, "ed25519", "sign", "1d")
    listing = gpg(home, "--with-colons", "--list-keys", uid).stdout.decode()
    return next(line.split(":")[9] for line in listing.splitlines()
                if line.startswith("fpr:"))


def keyring(root, name):
    """Returns a new, empty keyring folder."""
    home = os.path.join(root, name)
    os.mkdir(home, 0o700)
    return home


def sign(args, home, key, folder):
    """Signs the release files in FOLDER with KEY as the release does;
    returns the finished run."""
    env = dict(os.environ, GNUPGHOME=home, VASK_SIGNING_KEY=key)
    return subprocess.run(
        [args.cmake, "-DDIR=" + folder, "-P",
         os.path.join(args.source, "cmake", "sign-sums.cmake")],
        env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
        timeout=30)


def sign_late(args, home, key, path):
    """Signs PATH with KEY as the release does once everything is built,
    without the check at its start; returns the finished run."""
    script = path + ".cmake"
    with open(script, "w", encoding="utf-8") as f:
        f.write('include("%s")\nfind_program(VASK_GPG gpg)\n'
                'vask_sign("%s" "%s")\n' % (
                    os.path.join(args.source, "cmake", "sign-sums.cmake")
                    .replace("\\", "/"), key, path.replace("\\", "/")))
    return subprocess.run([args.cmake, "-P", script],
                          env=dict(os.environ, GNUPGHOME=home),
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=30)


def release(args, root, home, key):
    """Starts the release in a copy of the project's cmake folder, with KEY
    named; returns the finished run and the copy's root."""
    tree = os.path.join(root, "tree-" + str(len(os.listdir(root))))
    shutil.copytree(os.path.join(args.source, "cmake"),
                    os.path.join(tree, "cmake"))
    env = dict(os.environ, GNUPGHOME=home, VASK_SIGNING_KEY=key)
    env.pop("SOURCE_DATE_EPOCH", None)
    result = subprocess.run(
        [args.cmake, "-P", os.path.join(tree, "cmake", "release.cmake")],
        cwd=tree, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
        timeout=30)
    return result, tree


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    if not shutil.which("gpg"):
        return vasktest.skip("needs gpg (Debian: gnupg)")
    failures = []
    # Short names: gpg-agent's socket lives in the keyring's folder.
    root = tempfile.mkdtemp(prefix="vsk")
    try:
        home = keyring(root, "k")
        good = new_key(home, "Release Test <release@example.org>")
        expired = new_key(home, "Expired Test <expired@example.org>",
                          "--faked-system-time", "20200101T000000!")
        locked_ring = keyring(root, "l")
        locked = new_key(locked_ring, "Locked Test <locked@example.org>",
                         passphrase="not given")
        # The agent forgets the passphrase it was just given, and would ask
        # for it on a terminal (GPG_TTY) where nobody answers.
        subprocess.run(["gpgconf", "--homedir", locked_ring, "--kill",
                        "gpg-agent"], capture_output=True)
        deaf = os.path.join(root, "pinentry")
        with open(deaf, "w", encoding="utf-8") as f:
            f.write(DEAF_PINENTRY)
        os.chmod(deaf, 0o755)
        with open(os.path.join(locked_ring, "gpg-agent.conf"), "w",
                  encoding="utf-8") as f:
            f.write("pinentry-program %s\n" % deaf)
        os.environ["GPG_TTY"] = os.ttyname(0) if os.isatty(0) else \
            "/dev/tty"
        public_only = keyring(root, "p")
        exported = gpg(home, "--export", good).stdout
        subprocess.run(["gpg", "--homedir", public_only, "--batch",
                        "--import"], input=exported, capture_output=True,
                       check=True)

        folder = os.path.join(root, "files")
        os.mkdir(folder)
        for name, data in list(SIGNED.items()) + [(UNSIGNED, b"games")]:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        result = sign(args, home, good, folder)
        if result.returncode != 0:
            failures.append("signing with a good key failed:\n" +
                            result.stdout.decode(errors="replace"))
        else:
            if os.path.exists(os.path.join(folder, UNSIGNED + ".asc")):
                failures.append("the release signs %s too" % UNSIGNED)
            for name, data in SIGNED.items():
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    if f.read() != data:
                        failures.append("signing changed " + name)
                if not os.path.exists(path + ".asc"):
                    failures.append("no %s.asc" % name)
                    continue
                with open(path + ".asc", "rb") as f:
                    if not f.read().startswith(
                            b"-----BEGIN PGP SIGNATURE-----\n"):
                        failures.append("%s.asc is not an armoured "
                                        "signature" % name)
                if gpg(home, "--verify", path + ".asc", path,
                       check=False).returncode != 0:
                    failures.append("gpg --verify refuses %s.asc" % name)
                altered = os.path.join(root, "altered")
                with open(altered, "wb") as f:
                    f.write(data[:-1] + bytes([data[-1] ^ 1]))
                if gpg(home, "--verify", path + ".asc", altered,
                       check=False).returncode == 0:
                    failures.append("gpg --verify accepts an altered " + name)

        # The passphrase forgotten by the end: the words of the check at the
        # start, and how far the release got.
        late = sign_late(args, locked_ring, locked,
                         os.path.join(folder, UNSIGNED))
        said = " ".join(late.stdout.decode(errors="replace").split())
        if late.returncode == 0 or "needs its passphrase" not in said or \
                "--clearsign" not in said or "not signed" not in said:
            failures.append("signing at the end with a key whose passphrase "
                            "the agent has forgotten must say that it needs "
                            "it, and how to give it; it exited with %d, "
                            "saying:\n%s" % (late.returncode, said))

        # The maintainer a signed release gives the .debs.
        script = os.path.join(root, "user.cmake")
        with open(script, "w", encoding="utf-8") as f:
            f.write('include("%s")\nfind_program(VASK_GPG gpg)\n'
                    'vask_signing_key_user("%s" user)\nmessage("${user}")\n'
                    % (os.path.join(args.source, "cmake", "sign-sums.cmake")
                       .replace("\\", "/"), good))
        user = subprocess.run([args.cmake, "-P", script], env=dict(
            os.environ, GNUPGHOME=home), stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT).stdout.decode(errors="replace")
        if user.strip() != "Release Test <release@example.org>":
            failures.append("the signing key's user ID comes out as %r"
                            % user)

        # Keys that cannot sign, each named where the release looks, with
        # what is wrong with it.
        for what, ring, key, reason in [
                ("an unknown key", home, "nobody@example.org", "cannot sign"),
                ("an expired key", home, expired, "cannot sign"),
                ("a key without its secret part", public_only, good,
                 "cannot sign"),
                ("a key whose passphrase the agent lacks", locked_ring,
                 locked, "needs its passphrase")]:
            result, tree = release(args, root, ring, key)
            said = " ".join(result.stdout.decode(errors="replace").split())
            made = [name for name in ("dist", "build")
                    if os.path.exists(os.path.join(tree, name))]
            if (result.returncode == 0 or key not in said or
                    reason not in said or made):
                failures.append(
                    "with %s the release must stop at once, naming %s and "
                    "saying it %s; it exited with %d%s, saying:\n%s" % (
                        what, key, reason, result.returncode,
                        " and made " + ", ".join(made) if made else "",
                        said))
    except subprocess.TimeoutExpired as error:
        failures.append("gpg waited for a passphrase instead of failing: %s"
                        % " ".join(error.cmd))
    except (RuntimeError, OSError, subprocess.SubprocessError) as error:
        failures.append(str(error))
    finally:
        for ring in ("k", "l", "p"):
            subprocess.run(["gpgconf", "--homedir", os.path.join(root, ring),
                            "--kill", "gpg-agent"], capture_output=True)
        shutil.rmtree(root, ignore_errors=True)
    return vasktest.report(failures, "signing the release files")


if __name__ == "__main__":
    sys.exit(main())
