#!/bin/bash
# Runs the numerical LU tests with OpenBLAS's kernels for one processor type:
#   under_kernel.sh TROV_TESTS CORETYPE
# OpenBLAS picks its kernels per processor; OPENBLAS_CORETYPE forces a type.
# Where the processor lacks the instructions of that type OpenBLAS falls back
# to another one: the check then reports itself skipped (status 77) naming the
# kernels that would have run, rather than pass under the wrong ones.
set -u
tests="$1"
core="$2"
# The bounds do not depend on the sanitizers, which leave OpenBLAS itself
# uninstrumented: the plain suite runs these checks, the sanitized one skips
# them (the LU tests themselves run there once, under the native kernels).
if [ -n "${ASAN_OPTIONS:-}" ]; then
  echo "SKIPPED: the kernel runs belong to the plain suite"
  exit 77
fi
filter='Ma28*:Ma30*:Ma48*:Ma50*:ScalingTest*:LuCommon*:StartSizesTest*'
# OpenBLAS names the kernels it loads on standard error at start-up.
got="$(OPENBLAS_CORETYPE="$core" OPENBLAS_VERBOSE=2 "$tests" --gtest_list_tests --gtest_filter=NoSuchTest 2>&1 >/dev/null |
  sed -n 's/^Core: //p' | head -1)"
if [ "$got" != "$core" ]; then
  echo "SKIPPED: OpenBLAS runs '${got:-unknown}' kernels when asked for '$core' on this processor"
  exit 77
fi
echo "OpenBLAS kernels: $got"
OPENBLAS_CORETYPE="$core" "$tests" --gtest_filter="$filter" --gtest_brief=1
