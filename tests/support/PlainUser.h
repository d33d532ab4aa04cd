#pragma once
// Takes the rights that let an administrator read any file from this thread while it lives, so
// a file without read permission is unreadable to the program whoever runs the tests.
//
//   WithoutOverrideRights plainUser;
//   ASSERT_TRUE(plainUser.ok());

#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutOverrideRights {
 public:
  WithoutOverrideRights() {
    ok_ = ::syscall(SYS_capget, &header_, saved_) == 0;
    if (!ok_) return;
    __user_cap_data_struct reduced[2];
    std::memcpy(reduced, saved_, sizeof reduced);
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) reduced[cap / 32].effective &= ~(1u << (cap % 32));
    ok_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutOverrideRights() {
    if (ok_) ::syscall(SYS_capset, &header_, saved_);
  }
  WithoutOverrideRights(const WithoutOverrideRights&) = delete;
  WithoutOverrideRights& operator=(const WithoutOverrideRights&) = delete;
  bool ok() const { return ok_; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool ok_ = false;
};
