#include "platform/system/SystemLibrary.h"

#include <dlfcn.h>

namespace velto::platform {

void* LoadSystemLibrary(const char* file) { return ::dlopen(file, RTLD_NOW | RTLD_LOCAL); }

// Looking up through the handle searches the library and what it needs, not
// the executable first as the default search would.
void* LibraryFunction(void* library, const char* name) { return library == nullptr ? nullptr : ::dlsym(library, name); }

}  // namespace velto::platform
