#include "Session.h"

namespace Module1 {

Session& session() {
    // Constant-initialized: there is no moment at which a procedure could find it unmade.
    static constinit Session valor;
    return valor;
}

}  // namespace Module1
