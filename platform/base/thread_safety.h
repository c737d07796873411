#pragma once
// Locks in the types: Clang's thread-safety analysis checks at compile time
// that what needs a lock is only touched by a thread holding it, and that
// locks are taken in their one order. Other compilers see nothing.
//
// The platform's locks are reached through a thread's context (the task's
// session, the program's machine), not through names the analysis could
// follow, so each lock is one capability for the whole process: "holds the
// baton of its session", "holds its machine's lock". A thread only ever
// runs in one session on one machine, so nothing is lost by that.

#if defined(__clang__)
#define OVIRA_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define OVIRA_THREAD_ATTRIBUTE(x)
#endif

// A type whose objects are locks (or stand for one).
#define OVIRA_CAPABILITY(kind) OVIRA_THREAD_ATTRIBUTE(capability(kind))
// An object that holds a lock for its scope.
#define OVIRA_SCOPED_CAPABILITY OVIRA_THREAD_ATTRIBUTE(scoped_lockable)
// Data touched only with the lock held.
#define OVIRA_GUARDED_BY(lock) OVIRA_THREAD_ATTRIBUTE(guarded_by(lock))
// A function called only with the locks held (it may give them up and take
// them again meanwhile, as waiting for the baton does).
#define OVIRA_REQUIRES(...) OVIRA_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
// A function that takes the locks and returns holding them, or gives them up.
#define OVIRA_ACQUIRE(...) OVIRA_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define OVIRA_RELEASE(...) OVIRA_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
// A function called only without the locks (it takes them itself, or it
// hands the baton on, which no thread may do holding the machine's lock).
#define OVIRA_EXCLUDES(...) OVIRA_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
// A function after which the lock is known to be held (checked at run time).
#define OVIRA_ASSERT_CAPABILITY(lock) OVIRA_THREAD_ATTRIBUTE(assert_capability(lock))
// The order: this lock is taken before those.
#define OVIRA_ACQUIRED_BEFORE(...) OVIRA_THREAD_ATTRIBUTE(acquired_before(__VA_ARGS__))
// The lock's own implementation, which the analysis cannot follow.
#define OVIRA_NO_THREAD_SAFETY_ANALYSIS OVIRA_THREAD_ATTRIBUTE(no_thread_safety_analysis)

namespace base {

// A lock as the analysis sees it, for a lock reached through a thread's
// context; the real lock is elsewhere.
class OVIRA_CAPABILITY("lock") LockRole {};

}  // namespace base
