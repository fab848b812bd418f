// The own LU path's parameters from the Command file: the statements
// "KRLUSearchDepth", "KRLUEpsColFilter", "KRLUTreatAsZero",
// "KRLUMaxColDense", "KRLUHarwellReuseU" and "KRLUOptimize" are read with the
// other general statements (cmdfile, into cmf_settings) and taken over here
// into the own ordering's run-wide options (m_ma50flo) once the general
// statements are done. Statements that are absent, or not read because the
// run takes the older LU path, leave the initial values.
#pragma once

namespace m_ma50flo {

void take_cmf_options();

}  // namespace m_ma50flo
