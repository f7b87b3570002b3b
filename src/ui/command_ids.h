// The numbers of the program's commands.  Each menu item, accelerator and
// toolbar button of the main window carries its command number (as the
// action's data), so the same command is one action wherever it appears.
#pragma once

namespace dolmaro::ui {

enum CommandId : int {
    // Standard commands.
    ID_FILE_NEW = 57600,   // "Select new players"
    ID_FILE_OPEN = 57601,  // "Open position..."
    ID_FILE_SAVE = 57603,  // "Save match moves"
    ID_FILE_PRINT = 57607,
    ID_FILE_MRU_FILE1 = 57616,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    // The program's own commands.
    ID_OPTIONS = 32771,
    ID_SHOW_MOVES = 32774,
    ID_PAUSE = 32785,
    ID_CONTINUE = 32786,
    ID_PLAY_SINGLE_MOVE = 32787,
    ID_RELOAD_POSITION = 32791,
    ID_START_TESTING = 32806,
    ID_PLAY_LEAGUE = 32817,
};

}  // namespace dolmaro::ui
