// The windows the board opens: the three dialogs that end a game and the
// About box. Each is built and shown modally over the board, until OK, Esc
// or its close box unloads it.
#pragma once

#include "ui/form.h"

namespace ui {

class WinDialog : public Form {
public:
    explicit WinDialog(Form& board);
};

class LostDialog : public Form {
public:
    explicit LostDialog(Form& board);
};

class GiveUpDialog : public Form {
public:
    explicit GiveUpDialog(Form& board);
};

class AboutBox : public Form {
public:
    explicit AboutBox(Form& board);
};

void showwin(Form& board);
void showlost(Form& board);
void showgvup(Form& board);
void showabout(Form& board);

} // namespace ui
