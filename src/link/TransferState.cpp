#include "link/TransferState.h"

namespace pbxlink {

TransferState& transfer() {
  static TransferState state;
  return state;
}

}  // namespace pbxlink
