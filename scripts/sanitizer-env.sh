# shellcheck shell=bash
# The sanitizer options of every run under AddressSanitizer and
# UndefinedBehaviorSanitizer: the first report ends the program with a failure
# status, and leaks are checked at exit. Qt and the system libraries are not
# instrumented; what they keep until exit on purpose is listed in
# tests/sanitizer/leaks.supp, by library, never by our own code.
sanitizer_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$sanitizer_root/tests/sanitizer/leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
unset sanitizer_root
