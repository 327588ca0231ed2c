/*
 * Turns a type's name into readable text with the C++ ABI's demangler where its header exists,
 * else returns the raw name.
 */
#include "platform/type_name.h"

#if __has_include(<cxxabi.h>)
#include <cstdlib>
#include <cxxabi.h>
#define SITESHELL_HAS_CXXABI 1
#endif

namespace siteshell::platform {

std::string readableTypeName(const std::type_info &type)
{
#ifdef SITESHELL_HAS_CXXABI
    int status = 0;
    char *demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && demangled != nullptr) {
        std::string name(demangled);
        // The demangler allocates the text with malloc, so it is freed here after copying.
        std::free(demangled);
        return name;
    }
#endif
    return type.name(); // MSVC's names are already readable
}

} // namespace siteshell::platform
