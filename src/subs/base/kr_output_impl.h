// Template definitions of kr_output (owned with kr_output.cpp).
#pragma once
