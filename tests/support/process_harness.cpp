/*
 * Forks a child, rewires its descriptors 0, 1 and 2, then replaces it with the program under test.
 * One path feeds and drains the child's pipes and waits for it. The other returns the pid at once,
 * leaving the wait to a later call. Both turn the wait status into one number in the same helper,
 * and setup failures in the child surface there as exit codes 126 and 127.
 */
#include "support/process_harness.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

namespace fdpreserve::internal {

namespace fs = std::filesystem;

namespace {

// In the forked child: puts `fd` on `target`, or ends the child.
void move_to(int fd, int target) {
  if (fd < 0 || dup2(fd, target) < 0) _exit(126);
  // When fd already is the target, dup2 changes nothing, and closing it would lose the stream just
  // set up.
  if (fd != target) close(fd);
}

// Reaps the child, so call it once per pid. A child ended by signal 9 gives 128 + 9 = 137.
int exit_status(pid_t pid) {
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

}  // namespace

ProcessResult run_process(const char* binary,
                          const std::vector<std::string>& args,
                          const RunOptions& options, const fs::path& scratch) {
  const fs::path out_file = options.output_path.empty()
                                ? scratch / ".stdout"
                                : fs::path(options.output_path);
  const fs::path err_file = scratch / ".stderr";
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  if (options.input) {
    // A program that ends before it has read all of its input must not end
    // the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    if (pipe(in_pipe) != 0) return {};
  }
  if (options.output_to_pipe && pipe(out_pipe) != 0) return {};

  pid_t pid = fork();
  if (pid == 0) {
    if (options.input) {
      // If the child kept this write end, its own standard input would never reach end of file.
      close(in_pipe[1]);
      move_to(in_pipe[0], 0);
    } else {
      move_to(open("/dev/null", O_RDONLY), 0);
    }
    if (options.output_to_pipe) {
      close(out_pipe[0]);
      move_to(out_pipe[1], 1);
    } else {
      move_to(open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    }
    move_to(open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    if (options.memory_kib > 0) {
      const rlim_t bytes = static_cast<rlim_t>(options.memory_kib) * 1024;
      rlimit limit{bytes, bytes};
      setrlimit(RLIMIT_AS, &limit);
      rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
    }
    // Comes after the redirections, which would otherwise reopen 1 or 2.
    for (int fd : options.closed) close(fd);
    std::vector<char*> argv{const_cast<char*>(binary)};
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary, argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and stdio buffers copied from the
    // parent.
    _exit(127);
  }

  std::thread feed;
  if (options.input) {
    close(in_pipe[0]);
    // Writing on a thread lets the parent drain the output meanwhile; otherwise both processes
    // could block on full pipes.
    feed = std::thread([&] {
      const std::string& bytes = *options.input;
      for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = write(in_pipe[1], bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      close(in_pipe[1]);
    });
  }
  ProcessResult result;
  if (options.output_to_pipe) {
    // The read loop below sees end of file only once every write end is closed, the parent's
    // included.
    close(out_pipe[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(out_pipe[0], buffer, sizeof buffer)) > 0;) {
      result.out.append(buffer, static_cast<std::size_t>(n));
    }
    close(out_pipe[0]);
  }
  if (feed.joinable()) feed.join();
  result.status = exit_status(pid);
  // The files are read only after the child has ended, when its output is complete.
  if (!options.output_to_pipe && options.output_path.empty()) {
    result.out = read_file(out_file);
  }
  result.err = read_file(err_file);
  return result;
}

int start_process(const char* binary, const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    move_to(open("/dev/null", O_RDONLY), 0);
    move_to(open("/dev/null", O_WRONLY), 1);
    move_to(open("/dev/null", O_WRONLY), 2);
    std::vector<char*> argv{const_cast<char*>(binary)};
    for (const std::string& a : args) {
      argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execv(binary, argv.data());
    _exit(127);
  }
  return pid;
}

int wait_process(int pid) { return exit_status(pid); }

}  // namespace fdpreserve::internal
