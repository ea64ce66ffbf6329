/*
 * Assembles the space widget's sample state from the model's own examples.
 */
#include "timeline/entree.hpp"

namespace crm {

Etat exempleEnsemble(host::Instant releve) {
  // The first false is `discret`, the last `horsLigne`.
  return {Etat::donnees{EspaceWidget::exemple(), LigneWidget::exemples(), false, releve, false}};
}

}  // namespace crm
