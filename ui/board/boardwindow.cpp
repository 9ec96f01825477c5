#include "ui/board/boardwindow.h"

#include "ui/dialogs/dialogs.h"
#include "ui/fittext.h"
#include "ui/program.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace ui {

namespace {

const WindowLayout boardwindow{
    "tarvik", "Tarvik " TARVIK_SHOWN_VERSION, 2475, 1845, 7350, 4455, WindowStyle::main};

// A parent must stand above its children, or Form stops the program; the last column, not the row
// order, sets the order of Tab. The loop at the end places ten history lines to a column: k = 13
// goes to x 1920, y 120 + 360 * 3 = 1200, with tab 36. Twenty lines take tabs 23 to 42, just short
// of Label1's 43.
std::vector<Control> boardcontrols() {
    using enum Kind;
    using enum Style;
    // clang-format off
    std::vector<Control> c = {
        // kind        name        parent      x     y     w     h     caption     points style            tab
        {frame,      "waku1",    "",        120,  120, 3015, 1335, "",          0,     plain,            17},
        {label,      "dbox(0)",  "waku1",   120,  240,  615,  975, "",          45.75, border | centred, 21},
        {label,      "dbox(1)",  "waku1",   840,  240,  615,  975, "",          45.75, border | centred, 18},
        {label,      "dbox(2)",  "waku1",  1560,  240,  615,  975, "",          45.75, border | centred, 19},
        {label,      "dbox(3)",  "waku1",  2280,  240,  615,  975, "",          45.75, border | centred, 20},
        {button,     "btn(7)",   "",        240, 1560,  495,  615, "７",        21.75, plain,             7},
        {button,     "btn(8)",   "",        840, 1560,  495,  615, "８",        21.75, plain,             8},
        {button,     "btn(9)",   "",       1440, 1560,  495,  615, "９",        21.75, plain,             9},
        {button,     "btn(4)",   "",        240, 2280,  495,  615, "４",        21.75, plain,             4},
        {button,     "btn(5)",   "",        840, 2280,  495,  615, "５",        21.75, plain,             5},
        {button,     "btn(6)",   "",       1440, 2280,  495,  615, "６",        21.75, plain,             6},
        {button,     "btn(1)",   "",        240, 3000,  495,  615, "１",        21.75, plain,             1},
        {button,     "btn(2)",   "",        840, 3000,  495,  615, "２",        21.75, plain,             2},
        {button,     "btn(3)",   "",       1440, 3000,  495,  615, "３",        21.75, plain,             3},
        {button,     "btn(0)",   "",        240, 3720,  495,  615, "０",        21.75, plain,             0},
        {button,     "syusei",   "",        840, 3720, 1095,  615, "&Delete",   15.75, plain,            11},
        {button,     "giveup",   "",       2040, 1560, 1095,  615, "&Give up",  14.25, plain,            12},
        {button,     "restart",  "",       2040, 2280, 1095,  615, "&Restart",  14.25, plain,            13},
        {button,     "cmdinfo",  "",       2040, 3000, 1095,  615, "&Info",     12,    plain,            14},
        {button,     "cmdend",   "",       2040, 3720, 1095,  615, "&Exit",     15.75, plain,            15},
        {frame,      "Frame1",   "",       3240,  120, 3975, 4215, "Display",   0,     plain,            10},
        {picturebox, "Picture1", "Frame1",  120,  240, 3735, 3855, "",          0,     windowback,       22},
        // Below the frame's inner edge, so clipped out of sight.
        {label,      "Label1",   "Frame1",  120, 4320, 1095,  255, "Debug Disp", 0,    outofsight,       43},
        {textfield,  "tdsp",     "Frame1",  120, 4560, 3735,  270, "",          0,     outofsight,       16},
    };
    // clang-format on
    // The history reads down the left column, then down the right one.
    for (int k = 0; k < game::maxtries; ++k)
        c.push_back({label, indexed("disp", k), "Picture1", k < 10 ? 120 : 1920,
                     120 + 360 * (k % 10), 1695, 375, "", 12, transparent, 23 + k});
    return c;
}

} // namespace

BoardWindow::BoardWindow(Session& session, std::unique_ptr<game::RandomSource> random,
                         std::uint64_t seed)
    : Form(session, boardwindow, boardcontrols())
    , board_(std::move(random))
    , btn_(array<QPushButton, 10>("btn"))
    , dbox_(array<QLabel, game::answerlength>("dbox"))
    , disp_(array<QLabel, game::maxtries>("disp"))
    , tdsp_(control<QLineEdit>("tdsp"))
    , announcer_(new Announcer(this)) {
    // Decoding the icon's pictures would hold up the board's first showing
    // by a few milliseconds; the window manager takes the icon as well a
    // moment later, once the event loop runs.
    QTimer::singleShot(0, this, [this] { setWindowIcon(programicon()); });
    for (int i = 0; i < game::answerlength; ++i)
        dbox_[i]->setAccessibleDescription(tr("Entry box %1").arg(i + 1));
    group(control<QWidget>("Picture1"));

    for (int i = 0; i < 10; ++i)
        connect(btn_[i], &QPushButton::clicked, this, [this, i] { digitentry(i, false); });
    connect(control<QPushButton>("syusei"), &QPushButton::clicked, this, &BoardWindow::deletedigit);
    connect(control<QPushButton>("giveup"), &QPushButton::clicked, this, &BoardWindow::giveup);
    connect(control<QPushButton>("restart"), &QPushButton::clicked, this, &BoardWindow::restart);
    connect(control<QPushButton>("cmdinfo"), &QPushButton::clicked, this,
            [this] { showabout(*this); });
    connect(control<QPushButton>("cmdend"), &QPushButton::clicked, this, &Form::unload);
    setKeyPreview([this](char16_t code) { typed(code); });

    board_.startup(seed);
    showdebugtext();
}

// Runs at start-up and on restart only; in between, typed() overwrites the field with key codes.
void BoardWindow::showdebugtext() {
    tdsp_->setText(QString::fromStdString(board_.debugtext()));
}

// The lost and give-up dialogs read the answer back from the tag.
void BoardWindow::handanswer() {
    // Must run before the dialog is made: its constructor reads the tag, one character per digit
    // label, and does not look again.
    setTag(QString::fromStdString(board_.answertext()));
}

// k counts from 0 and must be a valid index into the history; it is not checked here.
QString BoardWindow::line(int k) const {
    return QString::fromStdString(board_.history()[k]);
}

// Each move also says what it changed on the board, for a player who
// cannot see it change: a screen reader speaks only where the focus is.
void BoardWindow::digitentry(int d, bool echoed) {
    const game::Outcome outcome = board_.putdigit(d);
    refresh();
    if (outcome == game::Outcome::placed) {
        if (!echoed)
            announcer_->say(QString::number(d));
    } else if (outcome == game::Outcome::judged) {
        // A line that ends the game is heard with the dialog that follows.
        announcer_->say(line(board_.tries() - 1));
    }
    if (outcome == game::Outcome::won) {
        showwin(*this);
    } else if (outcome == game::Outcome::lost) {
        // Written on every loss, so the dialog shows this game's answer.
        handanswer();
        showlost(*this);
    }
}

// Called once for each UTF-16 unit a key types, after access keys have been taken out.
void BoardWindow::typed(char16_t code) {
    // Shown as a signed 16-bit number, so codes from 0x8000 up come out negative: "A" shows 65,
    // but the full-width "５" (0xFF15) shows -235.
    tdsp_->setText(QString::number(static_cast<std::int16_t>(code)));
    // Only the ASCII digits play; other characters just show their code. keynum_ keeps the last
    // digit typed, and the keypad buttons leave it alone.
    if (code >= u'0' && code <= u'9') {
        keynum_ = code - u'0';
        digitentry(keynum_, true);
    }
}

// Compares the boxes before and after to tell whether anything was deleted; if not, nothing is
// announced.
void BoardWindow::deletedigit() {
    const game::Board::Boxes before = board_.boxes();
    board_.deldigit();
    refresh();
    if (board_.boxes() == before)
        return;
    // The digits left, spaced so that each is spoken as itself.
    QStringList left;
    for (const std::string& box : board_.boxes())
        if (!box.empty())
            left << QString::fromStdString(box);
    // With 4 and 7 left it says "4 7", which unspaced could be read as forty-seven.
    announcer_->say(left.isEmpty() ? tr("Entry blank") : left.join(QLatin1Char(' ')));
}

void BoardWindow::giveup() {
    if (board_.resign() == game::Outcome::refused)
        return;
    handanswer();
    refresh();
    // The dialog says the answer.
    showgvup(*this);
}

// Starts over without asking, whatever the state of the game. The tag keeps the earlier answer
// until the next loss or resignation replaces it.
void BoardWindow::restart() {
    board_.newgame();
    refresh();
    showdebugtext();
    announcer_->say(tr("New game"));
}

// Copies every box and history line from the board instead of tracking what changed, so a new game
// clears old text the same way a move adds it.
void BoardWindow::refresh() {
    for (int i = 0; i < game::answerlength; ++i)
        fittext(dbox_[i], QString::fromStdString(board_.boxes()[i]));
    for (int k = 0; k < game::maxtries; ++k)
        fittext(disp_[k], QString::fromStdString(board_.history()[k]));
}

} // namespace ui
