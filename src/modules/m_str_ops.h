// Named operations of module m_str (declared by the module's owner).
#pragma once
