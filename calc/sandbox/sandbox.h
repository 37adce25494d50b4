// The sandbox: one call at the start of main gives up every power the program does not need.
#pragma once

namespace calc {

/// What a call the sandbox does not list gets.
enum class UnlistedCall {
  refused,  ///< fails with ENOSYS, so that a newer C library's new call fails softly
  trap,     ///< ends the program by SIGSYS, so that the tests find any call missing from the list
};

/// What the unlisted calls get in this build (CALC_SANDBOX_TRAP).
inline constexpr UnlistedCall configured_unlisted_call =
    CALC_SANDBOX_TRAP ? UnlistedCall::trap : UnlistedCall::refused;

/// Which of the sandbox's steps took hold; each error is 0 when its step did, else its errno.
struct SandboxState {
  int no_new_privileges_error = 0;  ///< prctl(PR_SET_NO_NEW_PRIVS)
  int landlock_error = 0;           ///< creating or entering the Landlock domain
  int landlock_abi = 0;             ///< the Landlock version whose rights are all forbidden
  int call_filter_error = 0;        ///< loading the seccomp filter
};

/// Gives up every power the calculator does not need once started: opening files, making
/// connections, starting programs, typing into the terminal. A step the system lacks is skipped;
/// the program runs on whatever took hold. A no-op where the system has no such means.
SandboxState enter_sandbox(UnlistedCall unlisted = configured_unlisted_call);

}  // namespace calc
