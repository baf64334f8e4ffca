/* Runs a program and writes its peak resident memory, in KiB, to a file:
       maxrss OUTFILE PROGRAM [ARG...]
   The kernel counts the memory a process had before exec into its peak, so
   the program must start from a process as small as this one, not from the
   benchmark's Python. Exits with the program's status. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 3) {
    fputs("usage: maxrss OUTFILE PROGRAM [ARG...]\n", stderr);
    return 2;
  }
  pid_t pid = vfork();
  if (pid == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) {
    perror("maxrss");
    return 2;
  }
  FILE *out = fopen(argv[1], "w");
  if (!out || fprintf(out, "%ld\n", usage.ru_maxrss) < 0 || fclose(out)) {
    perror(argv[1]);
    return 2;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
