#!/bin/bash
# Runs the numerical LU tests with OpenBLAS's kernels for one processor type:
#   under_kernel.sh TROV_TESTS CORETYPE
# OpenBLAS picks its kernels per processor; OPENBLAS_CORETYPE forces a type.
# Where the processor lacks the instructions of that type, or OpenBLAS falls
# back to another type, the check reports itself skipped (status 77) naming
# what is missing or the kernels that would have run, rather than pass under
# the wrong ones.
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
# OpenBLAS honours a forced type even where the processor lacks its
# instructions (the run then dies of an illegal instruction), so the
# processor's own flags are checked first.
case "$core" in
  SkylakeX) needs="avx512f avx512bw avx512dq avx512vl" ;;
  Haswell | Zen) needs="avx2 fma" ;;
  Prescott) needs="pni" ;;  # SSE3, as the kernel names it
  *) needs="" ;;
esac
flags=" $(sed -n 's/^flags[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -1) "
for f in $needs; do
  case "$flags" in
    *" $f "*) ;;
    *)
      echo "SKIPPED: this processor lacks '$f', which OpenBLAS's '$core' kernels use"
      exit 77
      ;;
  esac
done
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
