// Forwards to har/read_write_error_handler.h: the checks made after every read
// and write of a Header Array record (module read_write_error_handler).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/m_str.h"
#include "har/read_write_error_handler.h"
