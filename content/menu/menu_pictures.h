// The menu's pictures, drawn by code: a scene of each level for the level table, the ticket on
// the loading picture, the store icon of the more-games screen and the interstitial card.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/ui.h"

namespace fp::content {

// One picture per menu position, in position order (named "Menu.Background.<Scene>.<position>").
std::vector<std::shared_ptr<const ui::Picture>> LevelBackgroundPictures();
// The ticket card behind the ticket's texts.
std::shared_ptr<const ui::Picture> TicketPicture();
// The loading picture's backdrop: a night line-side view.
std::shared_ptr<const ui::Picture> LoadingBackdropPicture();
// The store icon of the more-games buttons.
std::shared_ptr<const ui::Picture> StoreIconPicture();

}  // namespace fp::content
