// The menu's pictures, drawn by code: a scene of each level for the level table, the ticket on
// the loading picture, the store icon of the more-games screen and the interstitial card.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/ui.h"

namespace fp::content {

// The picture of a menu position (named "Menu.Background.<Scene>.<position>"): a view of the
// line drawn from its level file with a train of its kind (content/menu/line_picture.h), made on
// the first call and kept; a painted scene for the underground line, the custom tracks and a line
// whose file cannot be read.
// Only a line registered in `scenes` (its file passed the start's check) is read.
std::shared_ptr<const ui::Picture> LevelBackgroundPicture(int position, const SceneManager& scenes);
// The ticket card behind the ticket's texts.
std::shared_ptr<const ui::Picture> TicketPicture();
// The loading picture's backdrop: a night line-side view.
std::shared_ptr<const ui::Picture> LoadingBackdropPicture();
// The store icon of the more-games buttons.
std::shared_ptr<const ui::Picture> StoreIconPicture();

}  // namespace fp::content
