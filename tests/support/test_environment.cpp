// Linked into every GoogleTest program of the suite, for what each must start with.
//
// CTest cannot give the discovered tests more than one environment variable (the second and
// later are read as property names), so these come from the program itself.

#include <cstdlib>

namespace {

// The scratch files of TempDir() go to the build tree, not the machine's /tmp, unless the
// caller names another place.
[[maybe_unused]] const bool scratchInBuildTree
    = setenv("TEST_TMPDIR", VELUNOR_TEST_SCRATCH, 0) == 0;

} // namespace

#ifdef VELUNOR_SANITIZE
// A leak fails the test, and a fault ends it at once with its stack.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:abort_on_error=1";
}

extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
#endif
