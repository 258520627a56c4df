#include "core/base/collate.h"

namespace TL50 {

// No collation library is shipped yet: comparisons use the byte order.
TDllCollateHandler* LoadCollateDll() { return nullptr; }

}  // namespace TL50
