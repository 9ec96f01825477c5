#include "ui/dialogs/dialogs.h"

#include "ui/accessibility.h"
#include "ui/fittext.h"
#include "ui/program.h"

#include "engine/board.h"
#include "engine/secret.h"

#include <QLabel>
#include <QPushButton>

namespace ui {

namespace {

// clang-format off
//                                name          title                  x     y     w     h
const WindowLayout winwindow{  "tarvikwin",  "You Win   ( ＾__＾ )", 4290, 2790, 2850, 1845, WindowStyle::tool};
const WindowLayout lostwindow{ "tarviklost", "You lost ( ; _ ; )",   2760, 2115, 4290, 2865, WindowStyle::tool};
const WindowLayout gvupwindow{ "tarvikgvup", "Give Up ( ＾＾ ; )",   3360, 2355, 4650, 2955, WindowStyle::tool};
const WindowLayout aboutwindow{"tarvik2",    "",                     4305, 3240, 4200, 2595, WindowStyle::tool};
// clang-format on

using enum Kind;
using enum Style;

// clang-format off
const Control wincontrols[] = {
    // kind    name        parent x     y     w     h     caption      points style               tab
    {label,  "Label1",   "",    120,  240, 2655,  735, "You Win!",  36,    plain,               0},
    {button, "btnok",    "",   1560, 1200, 1215,  495, "OK",        15.75, cancel,              1},
    // Below the client area: never seen or clicked, but Tab reaches it.
    {button, "btnexit",  "",   1680, 2400, 1455,  615, "Exit",      18,    plain,               2},
};

const Control lostcontrols[] = {
    {label,  "Label1",   "",    120,  240, 2895,  735, "You Lost",  36,    plain,               0},
    {label,  "Label2",   "",   3120,  480, 1095,  495, "( ; _ ; )", 20.25, emoticon,            1},
    {button, "btnok",    "",   1920, 2160, 1095,  495, "OK",        15.75, cancel,              2},
    {button, "btnend",   "",   3120, 2160, 1095,  495, "Exit",      15.75, plain,               3},
    {label,  "Label3",   "",      0, 1320, 1815,  495, "Answer is", 20.25, italic,              4},
    {label,  "disp(3)",  "",   3720, 1200,  495,  735, "",          36,    centred,             5},
    {label,  "disp(2)",  "",   3120, 1200,  495,  735, "",          36,    centred,             6},
    {label,  "disp(1)",  "",   2520, 1200,  495,  735, "",          36,    centred,             7},
    {label,  "disp(0)",  "",   1920, 1200,  495,  735, "",          36,    centred,             8},
};

const Control gvupcontrols[] = {
    {label,  "Label1",   "",      0,    0, 3375, 1215, "Give Up",   48,    plain,               0},
    {button, "Command1", "",   2040, 2280, 1215,  495, "OK",        15.75, cancel,              1},
    {button, "Command2", "",   3360, 2280, 1215,  495, "Exit",      15.75, plain,               2},
    {label,  "Label2",   "",    120, 1440, 1815,  495, "Answer is", 20.25, italic,              3},
    {label,  "disp(0)",  "",   1920, 1320,  495,  735, "",          36,    centred,             4},
    {label,  "disp(1)",  "",   2520, 1320,  615,  735, "",          36,    centred,             5},
    {label,  "disp(2)",  "",   3240, 1320,  615,  735, "",          36,    centred,             6},
    {label,  "disp(3)",  "",   3960, 1320,  615,  735, "",          36,    centred,             7},
    {label,  "Label3",   "",   3360,  480, 1095,  375, "( ^ ^ ; )", 18,    centred | emoticon,  8},
};

const Control aboutcontrols[] = {
    {picture, "icon",     "",  120,  480,  480,  480, iconpicture,                      0,     plain,  -1},
    {label,   "lblinfo",  "",  720,  480, 1455,  495, "Tarvik ",                        26.25, plain,   1},
    {label,   "lblinfo2", "", 2280,  840, 1695,  375, TARVIK_SHOWN_VERSION,             15.75, plain,   2},
    {label,   "Label2",   "", 2280,  120, 1815,  375, "Tarvik Games",                   20.25, mincho,  4},
    {picture, "Image1",   "",  240, 1320,  480,  480, logopicture,                      0,     plain,  -1},
    {label,   "Label1",   "",  840, 1440, 3135,  375, "(c) 2026 The Tarvik developers", 14.25, plain,   3},
    {button,  "okbtn",    "", 2880, 1920, 1215,  495, "OK",                             20.25, cancel,  0},
};
// clang-format on

void onclick(Form& form, const char* button, void (*action)(Form&)) {
    QObject::connect(form.control<QPushButton>(button), &QPushButton::clicked, &form,
                     [&form, action] { action(form); });
}

void dismiss(Form& form) {
    form.unload();
}
void end(Form& form) {
    form.session().end(0);
}

QString text(const Form& dialog, const char* label) {
    return dialog.control<QLabel>(QLatin1String(label))->text();
}

// The board's newest history line: the guess that ended the game. A
// screen reader hears it with the dialog, ahead of what the dialog says;
// told apart, it would be heard after the dialog (Orca 48 takes a window
// that opens ahead of what came before it).
QString endingline(const Form& board) {
    for (int k = game::maxtries - 1; k >= 0; --k)
        if (auto* line = board.control<QLabel>(indexed("disp", k)); line && !line->text().isEmpty())
            return line->text();
    return {};
}

// The answer comes from the board's tag, one character per label; a tag
// shorter than four leaves the rest empty. `heading` and `answeris` name
// the labels read out before the digits, after the lines in `before`.
void fillanswer(Form& dialog, const Form& board, const char* heading, const char* answeris,
                QStringList before = {}) {
    const QString answer = board.tag();
    QStringList digits;
    for (int i = 0; i < game::answerlength; ++i) {
        auto* digit = dialog.control<QLabel>(indexed("disp", i));
        fittext(digit, answer.mid(i, 1));
        digit->setAccessibleDescription(Form::tr("Answer digit %1").arg(i + 1));
        digits << digit->text();
    }
    // Spaced, so that each digit is spoken as itself, left to right.
    summarize(dialog,
              before << text(dialog, heading)
                     << text(dialog, answeris) + QLatin1Char(' ') + digits.join(QLatin1Char(' ')));
}

} // namespace

WinDialog::WinDialog(Form& board)
    : Form(board, winwindow, wincontrols) {
    summarize(*this, {endingline(board), text(*this, "Label1")});
    onclick(*this, "btnok", dismiss);
    onclick(*this, "btnexit", end);
}

LostDialog::LostDialog(Form& board)
    : Form(board, lostwindow, lostcontrols) {
    fillanswer(*this, board, "Label1", "Label3", {endingline(board)});
    onclick(*this, "btnok", dismiss);
    onclick(*this, "btnend", end);
}

GiveUpDialog::GiveUpDialog(Form& board)
    : Form(board, gvupwindow, gvupcontrols) {
    fillanswer(*this, board, "Label1", "Label2");
    onclick(*this, "Command1", dismiss);
    onclick(*this, "Command2", end);
}

AboutBox::AboutBox(Form& board)
    : Form(board, aboutwindow, aboutcontrols) {
    // The box has no title, so a screen reader needs a name for it.
    setAccessibleName(tr("About Tarvik"));
    // The credit line is long enough to be read by itself.
    summarize(*this, {text(*this, "lblinfo").trimmed() + QLatin1Char(' ') + text(*this, "lblinfo2"),
                      text(*this, "Label2")});
    control(QStringLiteral("icon"))->setAccessibleName(tr("Tarvik icon"));
    control(QStringLiteral("Image1"))->setAccessibleName(tr("Tarvik Games logo"));
    onclick(*this, "okbtn", dismiss);
}

namespace {
template <class Dialog> void openmodal(Form& board) {
    // On the heap, as a child of the board: it outlives this call, and
    // goes once unloaded (retire), or with the board at the latest.
    auto* dialog = new Dialog(board);
    QObject::connect(dialog, &Form::unloaded, dialog, &Form::retire);
    dialog->showModal();
}
} // namespace

void showwin(Form& board) {
    openmodal<WinDialog>(board);
}
void showlost(Form& board) {
    openmodal<LostDialog>(board);
}
void showgvup(Form& board) {
    openmodal<GiveUpDialog>(board);
}
void showabout(Form& board) {
    openmodal<AboutBox>(board);
}

} // namespace ui
