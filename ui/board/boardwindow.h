// The board: entry boxes, keypad, commands and the twenty-line history.
#pragma once

#include "engine/board.h"
#include "ui/accessibility.h"
#include "ui/clock.h"
#include "ui/form.h"

#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class BoardWindow : public Form {
public:
    // The seed is the time of day in milliseconds unless a test gives one.
    explicit BoardWindow(Session& session,
                         std::unique_ptr<game::RandomSource> random = game::makerandom(),
                         std::uint64_t seed = ui::timeofday());

    const game::Board& board() const { return board_; }
    int keynum() const { return keynum_; }

private:
    // `echoed`: typed, so a screen reader has already said the digit.
    void digitentry(int d, bool echoed);
    void typed(char16_t code);
    void deletedigit();
    void giveup();
    void restart();
    void refresh();
    void showdebugtext();
    void handanswer();
    QString line(int k) const;

    game::Board board_;
    int keynum_ = 0;
    std::array<QPushButton*, 10> btn_;
    std::array<QLabel*, game::answerlength> dbox_;
    std::array<QLabel*, game::maxtries> disp_;
    QLineEdit* tdsp_;
    Announcer* announcer_;
};

} // namespace ui
