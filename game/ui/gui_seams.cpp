/*
 * Builds the shared hook set on first use.
 */
#include "game/ui/gui_seams.h"

namespace fp {

GuiSeams& GuiSeams::Get() {
  static GuiSeams seams;
  return seams;
}

// Assigns in place, so references from Get stay valid.
void GuiSeams::Reset() { Get() = GuiSeams{}; }

}  // namespace fp
