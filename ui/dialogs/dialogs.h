// The windows the board opens. Each is built, shown modally over the board
// and gone again by the time the call returns.
#pragma once

namespace ui {

class Form;

void showwin(Form& board);
void showlost(Form& board);
void showgvup(Form& board);
void showabout(Form& board);

} // namespace ui
