#include "platform/machine/processor/control.h"

namespace zel {
namespace machine {
namespace processor {

bool HoldsCondition(const Core& c, uint8_t test) {
  switch (test & 15) {
    case O: return Holds<O>(c);
    case NO: return Holds<NO>(c);
    case B: return Holds<B>(c);
    case AE: return Holds<AE>(c);
    case Z: return Holds<Z>(c);
    case NZ: return Holds<NZ>(c);
    case BE: return Holds<BE>(c);
    case A: return Holds<A>(c);
    case S: return Holds<S>(c);
    case NS: return Holds<NS>(c);
    case P: return Holds<P>(c);
    case NP: return Holds<NP>(c);
    case L: return Holds<L>(c);
    case GE: return Holds<GE>(c);
    case LE: return Holds<LE>(c);
    default: return Holds<G>(c);
  }
}

}  // namespace processor
}  // namespace machine
}  // namespace zel
