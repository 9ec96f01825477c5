// The windows the board opens: the three dialogs that end a game and the
// About box. Each is built, shown modally over the board and unloaded by OK,
// Esc or its close box by the time the call returns.
#pragma once

#include "form.h"

namespace ui {

class tarvikwin : public Form {
    Q_OBJECT
public:
    explicit tarvikwin(Form& board);
};

class tarviklost : public Form {
    Q_OBJECT
public:
    explicit tarviklost(Form& board);
};

class tarvikgvup : public Form {
    Q_OBJECT
public:
    explicit tarvikgvup(Form& board);
};

class tarvik2 : public Form {
    Q_OBJECT
public:
    explicit tarvik2(Form& board);
};

void showwin(Form& board);
void showlost(Form& board);
void showgvup(Form& board);
void showabout(Form& board);

} // namespace ui
