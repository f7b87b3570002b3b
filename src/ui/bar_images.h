// The images of the toolbar buttons and the application icon, drawn by the
// program itself in the colours of the classic 16-colour palette.
#pragma once

#include <QIcon>

namespace dolmaro::ui {

// The 16 x 15 image of a toolbar button, by command number; a null icon for
// a command without one.
QIcon ToolbarImage(int commandId);

// Four discs in a square on black, green at top left and bottom right, red
// at top right and bottom left; at 16, 32 and 48 pixels.
QIcon ApplicationIcon();

}  // namespace dolmaro::ui
