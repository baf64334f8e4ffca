/* Times whole runs of programs, start-up included:
       spawntime RUNS INPUT PROGRAM...
   Runs each PROGRAM in turn, RUNS times over, with the file INPUT as its
   standard input and a pipe, read to its end, as its standard output; prints
   the median wall time of each, in nanoseconds, a line each. Started from
   this small process rather than from the benchmark's Python, a run costs
   only what the program itself costs, so the ratios are not watered down.
   Exits with 1 if a run fails. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

/* Returns the wall time of one run of PROGRAM in nanoseconds, or -1. */
static long long run(char *program, const char *input) {
  int out[2];
  int in = open(input, O_RDONLY);
  if (in < 0 || pipe(out) < 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char *argv[] = {program, NULL};
  struct timespec start, end;
  pid_t pid;
  clock_gettime(CLOCK_MONOTONIC, &start);
  int failed = posix_spawn(&pid, program, &actions, NULL, argv, environ);
  close(in);
  close(out[1]);
  char buffer[65536];
  while (!failed && read(out[0], buffer, sizeof buffer) > 0)
    ;
  int status = 0;
  if (!failed && waitpid(pid, &status, 0) < 0)
    failed = 1;
  clock_gettime(CLOCK_MONOTONIC, &end);
  close(out[0]);
  posix_spawn_file_actions_destroy(&actions);
  if (failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return (end.tv_sec - start.tv_sec) * 1000000000LL + end.tv_nsec -
         start.tv_nsec;
}

/* Orders two times for qsort. */
static int earlier(const void *a, const void *b) {
  long long x = *(const long long *)a, y = *(const long long *)b;
  return (x > y) - (x < y);
}

int main(int argc, char **argv) {
  if (argc < 4 || atoi(argv[1]) < 1) {
    fputs("usage: spawntime RUNS INPUT PROGRAM...\n", stderr);
    return 2;
  }
  int runs = atoi(argv[1]), programs = argc - 3;
  long long *times = malloc(sizeof *times * (size_t)runs * (size_t)programs);
  if (!times)
    return 2;
  for (int r = 0; r < runs; r++)
    for (int p = 0; p < programs; p++)
      if ((times[p * runs + r] = run(argv[3 + p], argv[2])) < 0) {
        fprintf(stderr, "spawntime: %s failed\n", argv[3 + p]);
        return 1;
      }
  for (int p = 0; p < programs; p++) {
    qsort(times + p * runs, (size_t)runs, sizeof *times, earlier);
    printf("%lld\n", times[p * runs + runs / 2]);
  }
  return 0;
}
