#pragma once
// Whether this build runs under AddressSanitizer: gcc says so with
// __SANITIZE_ADDRESS__, clang (the compiler of ./test's sanitizer build)
// only through __has_feature. Code that asks the sanitizer for something
// tests VELTO_ADDRESS_SANITIZER, so that no compiler leaves it out unseen.
#if defined(__SANITIZE_ADDRESS__)
#define VELTO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTO_ADDRESS_SANITIZER 1
#endif
#endif
