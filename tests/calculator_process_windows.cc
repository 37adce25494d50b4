// Starting the calculator on Windows: CreateProcess with pipes, and a thread that feeds its
// input while this one drains its output.
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "calculator_command.h"
#include "calculator_process.h"

namespace process {

const std::string_view line_end = "\r\n";
const int closed_pipe_exit_status = 1;

namespace {

// CreatePipe is called here without security attributes, so both ends of a pipe start out not
// inheritable and only the end the child needs is marked. Were in_write inherited too, the
// calculator would hold a writing end of its own input and never see it end.
HANDLE inheritable(HANDLE handle) {
  SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

HANDLE open_inheritable(const char* path, DWORD access, DWORD flags) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                     flags, nullptr);
}

// The quotes keep a path with spaces one argument, since CreateProcess gets no separate
// application name and finds the program in the command line.
std::string quoted_command() {
  std::string path = calculator_command[0];
  std::replace(path.begin(), path.end(), '/', '\\');
  return '"' + path + '"';
}

// The one place where the tests map Windows line ends.
std::string with_line_breaks(std::string_view raw) {
  std::string text;
  text.reserve(raw.size());
  for (std::size_t at = 0; at < raw.size(); ++at) {
    // Only a CR directly before an LF is dropped: "a\r\nb" gives "a\nb", while a lone CR stays,
    // and "\r\r\n" keeps its first CR.
    if (!raw.substr(at).starts_with("\r\n")) text += raw[at];
  }
  return text;
}

// Ends the calculator when neither its input nor its output moves for a while.
class Watchdog {
 public:
  Watchdog(HANDLE child, const std::atomic<long long>& progress)
      : thread_([this, child, &progress] {
          std::unique_lock lock(mutex_);
          long long seen = -1;
          while (!done_) {
            // The count starts at 0 and `seen` at -1, so the first pass never matches. With
            // 10-second waits, a last move at 1 s is noted at 10 s and ends the child at 20 s.
            if (progress == seen) {
              // Set before the kill, so that whoever sees the child gone because of it also finds
              // hung() true.
              hung_ = true;
              TerminateProcess(child, 1);
              return;
            }
            seen = progress;
            wake_.wait_for(lock, std::chrono::milliseconds(patience_milliseconds));
          }
        }) {}
  ~Watchdog() {
    {
      // Released before the join, because the thread must take the mutex again to leave its wait
      // and see done_.
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  bool hung() const { return hung_; }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::atomic<bool> hung_ = false;
  // Declared last: members are initialized in this order, and the thread uses the others as soon
  // as it starts.
  std::thread thread_;
};

}  // namespace

void set_environment(const char* name, const char* value) {
  // A null value deletes the variable. Children get the change because CreateProcess is given no
  // environment block of its own.
  SetEnvironmentVariableA(name, value);
}

Finished run_calculator(const InputBlocks& next_block, Input from, Output to) {
  HANDLE in_read = nullptr;
  HANDLE in_write = nullptr;
  HANDLE out_read = nullptr;
  HANDLE out_write = nullptr;
  if (!CreatePipe(&in_read, &in_write, nullptr, 0) ||
      !CreatePipe(&out_read, &out_write, nullptr, 0)) {
    ADD_FAILURE() << "no pipe: error " << GetLastError();
    return {};
  }
  // Closed before the calculator starts, so that its very first write finds no reader.
  if (to == Output::closed_pipe) out_read = (CloseHandle(out_read), nullptr);

  // Zeroed, so for Output::closed hStdOutput stays null.
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  // A directory's handle, which reading fails on.
  startup.hStdInput = from == Input::pipe
                          ? inheritable(in_read)
                          : open_inheritable(".", GENERIC_READ, FILE_FLAG_BACKUP_SEMANTICS);
  if (to == Output::pipe || to == Output::closed_pipe) startup.hStdOutput = inheritable(out_write);
  if (to == Output::full_device) startup.hStdOutput = open_inheritable("NUL", GENERIC_READ, 0);
  std::string command = quoted_command();
  PROCESS_INFORMATION child{};
  const bool started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &child);
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, in_read, out_write}) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  if (!started) {
    ADD_FAILURE() << "cannot start " << command << ": error " << GetLastError();
    return {};
  }

  Finished finished;
  // Raised by both the feeder and the draining loop, hence atomic; it outlives the watchdog, which
  // keeps a reference to it.
  std::atomic<long long> progress = 0;
  {
    const Watchdog watchdog(child.hProcess, progress);
    // A separate thread, as WriteFile blocks on a full pipe: a calculator waiting for its output
    // to be drained would otherwise never get back to reading.
    std::thread feeder([&] {
      for (std::string_view block = next_block(); !block.empty(); block = next_block()) {
        while (!block.empty()) {
          DWORD written = 0;
          // At most 65536 bytes a write, so a block of 150000 goes as 65536, 65536 and 18928, and
          // each piece counts as progress.
          const auto size = static_cast<DWORD>(std::min<std::size_t>(block.size(), 1 << 16));
          // Fails once the calculator has gone: the input it will never read is not waited for.
          if (!WriteFile(in_write, block.data(), size, &written, nullptr)) {
            CloseHandle(in_write);
            return;
          }
          block.remove_prefix(written);
          ++progress;
        }
      }
      // Closing the only writing end is what gives the calculator its end of input.
      CloseHandle(in_write);
    });
    char output[65536];
    DWORD got = 0;
    // ReadFile fails once no writing end is left; this process has already closed its own, so the
    // calculator's end finishes the loop.
    while (out_read != nullptr && ReadFile(out_read, output, sizeof output, &got, nullptr)) {
      finished.raw_output.append(output, got);
      ++progress;
    }
    if (out_read != nullptr) CloseHandle(out_read);
    // The watchdog bounds this wait, and it is joined at the end of the block, before the process
    // handle it may use is closed.
    WaitForSingleObject(child.hProcess, INFINITE);
    feeder.join();
    if (watchdog.hung()) ADD_FAILURE() << "the calculator hung";
  }

  DWORD exit_code = 0;
  if (GetExitCodeProcess(child.hProcess, &exit_code))
    finished.exit_status = static_cast<int>(exit_code);
  // wine tells nothing (zero) of a process that has ended.
  PROCESS_MEMORY_COUNTERS memory{};
  if (GetProcessMemoryInfo(child.hProcess, &memory, sizeof memory) &&
      memory.PeakWorkingSetSize != 0) {
    finished.peak_kilobytes = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  }
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  finished.output = with_line_breaks(finished.raw_output);
  return finished;
}

}  // namespace process
