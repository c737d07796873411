#pragma once
// The machine's lock: it serialises the machine (memory, DOS, drives,
// drivers) between the console and running programs.
//
// The one lock order: a thread that needs both takes the session's baton
// first and the machine's lock second (tasks run with the baton and take
// the lock for each DOS call), and never gives the baton up while it holds
// the lock: a task waiting for the baton with the lock held would stop
// every task that needs the machine, the baton's holder among them.

#include <mutex>

#include "platform/base/thread_safety.h"

namespace pcsys {

// "Holds its machine's lock", as the analysis sees it.
extern base::LockRole the_machine_lock;

// Recursive: a DOS call the platform makes for a program may make another.
class MachineLock {
  public:
    void lock() OVIRA_ACQUIRE(the_machine_lock) OVIRA_NO_THREAD_SAFETY_ANALYSIS { mutex_.lock(); }
    void unlock() OVIRA_RELEASE(the_machine_lock) OVIRA_NO_THREAD_SAFETY_ANALYSIS {
        mutex_.unlock();
    }

  private:
    std::recursive_mutex mutex_;
};

// Holds the machine's lock for a scope.
class OVIRA_SCOPED_CAPABILITY MachineGuard {
  public:
    explicit MachineGuard(MachineLock& lock) OVIRA_ACQUIRE(the_machine_lock) : lock_(lock) {
        lock_.lock();
    }
    ~MachineGuard() OVIRA_RELEASE() { lock_.unlock(); }
    MachineGuard(const MachineGuard&) = delete;
    MachineGuard& operator=(const MachineGuard&) = delete;

  private:
    MachineLock& lock_;
};

}  // namespace pcsys
