// The outcome dialogs and the About box, on their own and as the board
// opens them.
#include "tests/support/boardfixture.h"
#include "tests/support/windowtwips.h"
#include "ui/dialogs/dialogs.h"
#include "ui/fonts.h"
#include "ui/platform/plain.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <functional>

using ui::test::BoardFixture;
using ui::test::described;
using ui::test::textfits;

namespace {

// What a dialog showed while it was open.
struct Seen {
    QString name, title, focus;
    QStringList answer; // disp(0) to disp(3), where the dialog has them
    bool boardblocked = false;
};

Seen look(ui::Form& d) {
    Seen s;
    s.name = d.objectName();
    s.title = d.windowTitle();
    s.focus = d.focusWidget() ? d.focusWidget()->objectName() : QString();
    for (int i = 0; i < 4; ++i)
        if (auto* l = d.control<QLabel>(ui::indexed("disp", i)))
            s.answer << l->text();
    return s;
}

// Runs `open`, which should open a modal dialog; as it opens, records what
// it shows and lets `close` act on it. A dialog that is not closed is
// closed after a while so the test fails rather than hangs.
Seen whenopened(ui::Session& session, const std::function<void()>& open,
                const std::function<void(ui::Form&)>& close) {
    Seen seen;
    seen.name = "(no dialog)";
    ui::answermodals(session, [&](ui::Form& d) {
        seen = look(d);
        // A digit typed and a digit clicked on the board change nothing.
        ui::Form* board = d.owner();
        auto state = [board] {
            return board->control<QLineEdit>("tdsp")->text() +
                   board->control<QLabel>("dbox(0)")->text();
        };
        const QString before = state();
        QTest::keyClick(board->windowHandle(), Qt::Key_7, Qt::NoModifier);
        QTest::mouseClick(board->control("btn(8)"), Qt::LeftButton);
        seen.boardblocked = state() == before;
        close(d);
        QTimer::singleShot(2000, &d, [&d] { d.close(); });
    });
    open();
    ui::answermodals(session, nullptr);
    QCoreApplication::processEvents();
    return seen;
}

void key(ui::Form& d, Qt::Key k) {
    QTest::keyClick(d.windowHandle(), k);
}

// Counts the program's ends instead of ending, and unwinds the dialog the
// way leaving its event loop would.
struct EndRecorder {
    explicit EndRecorder(ui::Session& session)
        : session(session) {
        previous = session.setprogramend([this](int status) {
            statuses << status;
            if (auto* d = ui::modalwindow(this->session))
                d->close();
        });
    }
    ~EndRecorder() { session.setprogramend(previous); }
    ui::Session& session;
    QList<int> statuses;
    std::function<void(int)> previous;
};

std::unique_ptr<ui::Form> make(const QString& name, ui::Form& board) {
    if (name == "tarvikwin")
        return std::make_unique<ui::WinDialog>(board);
    if (name == "tarviklost")
        return std::make_unique<ui::LostDialog>(board);
    if (name == "tarvikgvup")
        return std::make_unique<ui::GiveUpDialog>(board);
    return std::make_unique<ui::AboutBox>(board);
}

const QStringList alldialogs{"tarvikwin", "tarviklost", "tarvikgvup", "tarvik2"};

} // namespace

class DialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<BoardFixture> b;
    // The board afresh, on the window system `windows` rather than the
    // platform's own.
    void boardon(std::unique_ptr<ui::platform::WindowSystem> windows);
    // Opens a dialog by `open` and closes it as it opens; the dialog, until
    // it goes.
    QPointer<ui::Form> openedandclosed(const std::function<void()>& open);
private slots:
    void init();
    void cleanup();
    void showTheirTextsCharacterForCharacter_data();
    void showTheirTextsCharacterForCharacter();
    void areFixedToolWindowsOwnedByTheBoard();
    void answerComesFromTheBoardsTag();
    void closeLikeOk_data();
    void closeLikeOk();
    void exitEndsTheProgram_data();
    void exitEndsTheProgram();
    void tabInTheWinDialogReachesTheHiddenExit();
    void lossOpensTheLostDialogWithThisGamesAnswer_data();
    void lossOpensTheLostDialogWithThisGamesAnswer();
    void winOpensTheWinDialogAndTheBoardStaysFinished();
    void nothingReachesTheBoardUnderADialog();
    void aClosedDialogTakesNoMoreInput_data();
    void aClosedDialogTakesNoMoreInput();
    void infoOpensTheAboutBoxInEveryState();
    void speakToAScreenReader();
    void everyTextHasItsGlyphs();
    void standInsKeepTheirKind();
    void aScreenReadersPressIsAnsweredWithTheDialogOpen();
    void eachWindowIsOneAccessibleObject();
};

// Each test has a board of its own, shown and active.
void DialogTest::init() {
    b = std::make_unique<BoardFixture>(BoardFixture::kept);
    QVERIFY(QTest::qWaitForWindowActive(&b->window));
}

void DialogTest::boardon(std::unique_ptr<ui::platform::WindowSystem> windows) {
    b.reset();
    b = std::make_unique<BoardFixture>(BoardFixture::kept, std::move(windows));
    QVERIFY(QTest::qWaitForWindowActive(&b->window));
}

QPointer<ui::Form> DialogTest::openedandclosed(const std::function<void()>& open) {
    QPointer<ui::Form> closed;
    whenopened(b->session, open, [&](ui::Form& d) {
        closed = &d;
        d.close();
    });
    return closed;
}

void DialogTest::cleanup() {
    QVERIFY2(!b->script->overrun, "the game drew more than its script");
    b.reset();
}

void DialogTest::showTheirTextsCharacterForCharacter_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("captions"); // name=caption
    QTest::addColumn<QString>("focus");
    QTest::newRow("win") << "tarvikwin"
                         << "You Win   ( ＾__＾ )"
                         << QStringList{"Label1=You Win!", "btnok=OK", "btnexit=Exit"} << "btnok";
    QTest::newRow("lost") << "tarviklost"
                          << "You lost ( ; _ ; )"
                          << QStringList{"Label1=You Lost", "Label2=( ; _ ; )", "btnok=OK",
                                         "btnend=Exit", "Label3=Answer is"}
                          << "btnok";
    QTest::newRow("give up") << "tarvikgvup"
                             << "Give Up ( ＾＾ ; )"
                             << QStringList{"Label1=Give Up", "Command1=OK", "Command2=Exit",
                                            "Label2=Answer is", "Label3=( ^ ^ ; )"}
                             << "Command1";
    QTest::newRow("about") << "tarvik2"
                           << ""
                           << QStringList{"lblinfo=Tarvik ", "lblinfo2=Version 0.05",
                                          "Label2=Tarvik Games",
                                          "Label1=(c) 2026 The Tarvik developers", "okbtn=OK"}
                           << "okbtn";
}

void DialogTest::showTheirTextsCharacterForCharacter() {
    QFETCH(QString, dialog);
    QFETCH(QString, title);
    QFETCH(QStringList, captions);
    QFETCH(QString, focus);
    b->window.setTag("0528");
    auto d = make(dialog, b->window);
    // Every label's text fits its box in the face actually used, checked
    // first so that a caption that differs does not hide a text cut short.
    for (auto* l : d->findChildren<QLabel*>())
        QVERIFY2(textfits(*l), described(*l));
    QCOMPARE(d->objectName(), dialog);
    QCOMPARE(d->windowTitle(), title);
    for (const QString& pair : captions) {
        const QString name = pair.section('=', 0, 0), caption = pair.section('=', 1);
        QWidget* w = d->control(name);
        QVERIFY2(w, qPrintable(name));
        const QString text = qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text()
                                                      : static_cast<QPushButton*>(w)->text();
        QCOMPARE(text, caption);
    }
    QCOMPARE(d->focusWidget()->objectName(), focus);
}

void DialogTest::areFixedToolWindowsOwnedByTheBoard() {
    const qreal f = b->window.scale().dpi() / 1440;
    for (const QString& name : alldialogs) {
        auto d = make(name, b->window);
        const auto flags = d->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QCOMPARE(d->parentWidget(), &b->window);
        const QRect t = ui::test::twipsof(name);
        QCOMPARE(d->geometry(), QRect(qRound(t.x() * f), qRound(t.y() * f), qRound(t.width() * f),
                                      qRound(t.height() * f)));
    }
    auto about = make("tarvik2", b->window);
    QCOMPARE(about->control<QLabel>("icon")->pixmap().size(), QSize(32, 32));
    QCOMPARE(about->control<QLabel>("Image1")->pixmap().size(), QSize(32, 32));
    QCOMPARE(about->control<QLabel>("Label2")->font().family(), ui::facename(ui::Face::mincho));
}

void DialogTest::answerComesFromTheBoardsTag() {
    for (const QString name : {"tarviklost", "tarvikgvup"}) {
        b->window.setTag("0528");
        QCOMPARE(look(*make(name, b->window)).answer, (QStringList{"0", "5", "2", "8"}));
        b->window.setTag("05"); // a short tag leaves the rest empty
        QCOMPARE(look(*make(name, b->window)).answer, (QStringList{"0", "5", "", ""}));
    }
}

void DialogTest::closeLikeOk_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("way");
    for (const QString& d : alldialogs)
        for (const char* way : {"click", "enter", "esc", "close box"})
            QTest::addRow("%s by %s", qPrintable(d), way) << d << QString(way);
}

void DialogTest::closeLikeOk() {
    QFETCH(QString, dialog);
    QFETCH(QString, way);
    EndRecorder ends(b->session);
    b->window.setTag("0123");
    auto d = make(dialog, b->window);
    QSignalSpy unloaded(d.get(), &ui::Form::unloaded);
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    if (way == "click")
        static_cast<QPushButton*>(d->focusWidget())->click();
    else if (way == "enter")
        key(*d, Qt::Key_Return);
    else if (way == "esc")
        key(*d, Qt::Key_Escape);
    else
        d->close();
    QCOMPARE(unloaded.count(), 1);
    QVERIFY(!d->isVisible());
    QVERIFY(ends.statuses.isEmpty());
}

void DialogTest::exitEndsTheProgram_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("exit");
    QTest::newRow("win, by Tab and Space") << "tarvikwin"
                                           << "btnexit";
    QTest::newRow("lost") << "tarviklost"
                          << "btnend";
    QTest::newRow("give up") << "tarvikgvup"
                             << "Command2";
}

void DialogTest::exitEndsTheProgram() {
    QFETCH(QString, dialog);
    QFETCH(QString, exit);
    EndRecorder ends(b->session);
    auto d = make(dialog, b->window);
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    if (dialog == "tarvikwin") {
        key(*d, Qt::Key_Tab);
        QCOMPARE(d->focusWidget()->objectName(), exit);
        key(*d, Qt::Key_Space);
    } else {
        d->control<QPushButton>(exit)->click();
    }
    QCOMPARE(ends.statuses, QList<int>{0});
}

void DialogTest::tabInTheWinDialogReachesTheHiddenExit() {
    EndRecorder ends(b->session);
    ui::WinDialog d(b->window);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    auto* hidden = d.control("btnexit");
    QVERIFY(hidden->geometry().top() >= d.height()); // out of the client area
    QCOMPARE(d.focusWidget()->objectName(), QString("btnok"));
    key(d, Qt::Key_Tab);
    QCOMPARE(d.focusWidget(), hidden);
    key(d, Qt::Key_Tab);
    QCOMPARE(d.focusWidget()->objectName(), QString("btnok"));
    key(d, Qt::Key_Tab);
    key(d, Qt::Key_Return);
    QCOMPARE(ends.statuses, QList<int>{0});
}

void DialogTest::lossOpensTheLostDialogWithThisGamesAnswer_data() {
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("givenupbefore");
    QTest::newRow("by a click") << false << false;
    QTest::newRow("by a typed digit") << true << false;
    QTest::newRow("by a click, after a give-up") << false << true;
    QTest::newRow("by a typed digit, after a give-up") << true << true;
}

void DialogTest::lossOpensTheLostDialogWithThisGamesAnswer() {
    QFETCH(bool, typed);
    QFETCH(bool, givenupbefore);
    QStringList answer{"0", "1", "2", "3"};
    if (givenupbefore) {
        const Seen gvup = whenopened(
            b->session, [&] { b->button("giveup")->click(); },
            [](ui::Form& d) { key(d, Qt::Key_Return); });
        QCOMPARE(gvup.name, QString("tarvikgvup"));
        QCOMPARE(gvup.answer.join(""), b->line(0).mid(QString("Answer is ").size()));
        b->button("restart")->click();
        answer = QStringList{"1", "9", "0", "2"};
    }
    b->nineteenmisses();
    const Seen lost = whenopened(
        b->session, [&] { typed ? b->type("9870") : b->click("9870"); },
        [](ui::Form& d) { d.control<QPushButton>("btnok")->click(); });
    QCOMPARE(lost.name, QString("tarviklost"));
    QCOMPARE(lost.answer, answer);
    QCOMPARE(lost.focus, QString("btnok"));
    QVERIFY(lost.boardblocked);
    QVERIFY(b->window.board().finished());
    QCOMPARE(b->boxes(), answer.join(""));
}

void DialogTest::winOpensTheWinDialogAndTheBoardStaysFinished() {
    const Seen win = whenopened(
        b->session, [&] { b->type("0123"); }, [](ui::Form& d) { key(d, Qt::Key_Escape); });
    QCOMPARE(win.name, QString("tarvikwin"));
    QCOMPARE(win.title, QString("You Win   ( ＾__＾ )"));
    QCOMPARE(b->line(0), QString("0123 BINGO!!"));
    QVERIFY(b->window.board().finished());
    // Nothing more opens: the game is over until Restart.
    QCOMPARE(whenopened(
                 b->session, [&] { b->type("4567"); }, [](ui::Form& d) { d.close(); })
                 .name,
             QString("(no dialog)"));
}

// Keys, access keys, clicks, close and a screen reader's presses, all aimed
// at the board while the give-up dialog is open.
void DialogTest::nothingReachesTheBoardUnderADialog() {
    auto press = [](QWidget* w) {
        auto* action = QAccessible::queryAccessibleInterface(w)->actionInterface();
        action->doAction(QAccessibleActionInterface::pressAction());
    };
    QString boardbefore;
    int dialogsopen = 0;
    const Seen gvup = whenopened(
        b->session, [&] { b->button("giveup")->click(); },
        [&](ui::Form& d) {
            boardbefore = b->boxes() + b->text("tdsp") + b->line(1);
            for (const char* name : {"restart", "cmdinfo", "giveup"})
                press(b->button(name));
            QTest::mouseClick(b->button("btn(7)"), Qt::LeftButton);
            QTest::keyClick(b->button("btn(0)"), Qt::Key_5);
            QTest::keyClick(b->button("btn(0)"), Qt::Key_R, Qt::AltModifier);
            b->window.close();
            dialogsopen = d.isVisible() ? 1 : 0;
            // The dialog's own button still answers.
            press(d.control("Command1"));
        });
    QCOMPARE(gvup.name, QString("tarvikgvup"));
    QVERIFY(gvup.boardblocked);
    QCOMPARE(dialogsopen, 1);
    QCOMPARE(b->window.control("Command1"), nullptr); // the board's own controls only
    QCOMPARE(b->boxes() + b->text("tdsp") + b->line(1), boardbefore);
    QCOMPARE(b->line(0), QString("Answer is 0123"));
    QVERIFY(b->window.isVisible());
    QCOMPARE(ui::modalwindow(b->session), nullptr);
}

void DialogTest::aClosedDialogTakesNoMoreInput_data() {
    QTest::addColumn<bool>("wayland");
    QTest::newRow("plain") << false;
    QTest::newRow("Wayland's") << true;
}

// A closed dialog stays, hidden, until input has reached another window:
// what still reaches it acts on the board, or not at all.
void DialogTest::aClosedDialogTakesNoMoreInput() {
    QFETCH(bool, wayland);
    if (wayland)
        boardon(ui::platform::WindowSystem::wayland());
    EndRecorder ends(b->session);
    QPointer<ui::Form> closed = openedandclosed([&] { b->button("giveup")->click(); });
    QVERIFY(closed);
    QVERIFY(!closed->isVisible());
    auto* exit = closed->control("Command2");
    QAccessible::queryAccessibleInterface(exit)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QTest::mouseClick(exit, Qt::LeftButton);
    QTest::keyClick(closed->windowHandle(), Qt::Key_R, Qt::AltModifier); // a new game
    QTest::keyClick(closed->windowHandle(), Qt::Key_5);
    QCoreApplication::processEvents();
    QVERIFY(ends.statuses.isEmpty());
    QCOMPARE(b->boxes(), QString("5___"));
    QVERIFY2(closed, "the dialog went with keys still coming for it");
    QTest::keyClick(b->window.windowHandle(), Qt::Key_6);
    QCOMPARE(b->boxes(), QString("56__"));
    QTRY_VERIFY(!closed);
}

void DialogTest::infoOpensTheAboutBoxInEveryState() {
    auto state = [&] {
        QStringList s{b->boxes(), b->text("tdsp"), b->window.tag()};
        for (int k = 0; k < 20; ++k)
            s << b->line(k);
        return s;
    };
    auto info = [&] {
        const QStringList before = state();
        const Seen about = whenopened(
            b->session, [&] { b->button("cmdinfo")->click(); },
            [](ui::Form& d) { key(d, Qt::Key_Escape); });
        QCOMPARE(about.name, QString("tarvik2"));
        QCOMPARE(about.focus, QString("okbtn"));
        QCOMPARE(state(), before);
    };
    info();
    b->click("12");
    info();
    b->click("34");
    info();
    const auto giveup = [&] { b->button("giveup")->click(); };
    whenopened(b->session, giveup, [](ui::Form& d) { d.close(); });
    info();
}

void DialogTest::speakToAScreenReader() {
    b->type("1234");
    b->window.setTag("0528");
    // A screen reader speaks a dialog's name and role as it opens, and its
    // loose lines of three words or more: the first line says what the
    // dialog shows, the guess that ended the game first, and with the
    // credit line of the About box, which is read by itself, all of it.
    const QString ending = b->line(0);
    QVERIFY(ending.endsWith(" pair"));
    const QMap<QString, QString> summaries{{"tarvikwin", ending + ". You Win!"},
                                           {"tarviklost", ending + ". You Lost. Answer is 0 5 2 8"},
                                           {"tarvikgvup", "Give Up. Answer is 0 5 2 8"},
                                           {"tarvik2", "Tarvik Version 0.05. Tarvik Games"}};
    for (const QString& name : alldialogs) {
        auto d = make(name, b->window);
        auto* dialog = QAccessible::queryAccessibleInterface(d.get());
        const QString spoken = dialog->text(QAccessible::Name);
        QVERIFY2(!spoken.isEmpty(), qPrintable(name)); // the About box has no title to read
        QCOMPARE(dialog->role(), QAccessible::Dialog);
        QVERIFY(dialog->state().modal);
        // No description, which Orca 48 would read twice.
        QCOMPARE(dialog->text(QAccessible::Description), QString());
        QAccessibleInterface* first = dialog->child(0);
        QCOMPARE(first->role(), QAccessible::StaticText);
        QCOMPARE(first->text(QAccessible::Name), summaries[name]);
        QCOMPARE(first->object()->property("geometry").toRect().size(), QSize(0, 0));
        QStringList loose; // lines of three words or more
        for (int i = 0; i < dialog->childCount(); ++i)
            if (dialog->child(i)->role() == QAccessible::StaticText &&
                dialog->child(i)->text(QAccessible::Name).split(' ', Qt::SkipEmptyParts).size() >=
                    3)
                loose << dialog->child(i)->text(QAccessible::Name);
        QCOMPARE(loose.join(' '), name == "tarvik2"
                                      ? summaries[name] + " (c) 2026 The Tarvik developers"
                                      : summaries[name]);
        // Children in reading order: the answer digits left to right.
        QStringList digits;
        for (int i = 0; i < dialog->childCount(); ++i) {
            const QString n = dialog->child(i)->object()->objectName();
            if (n.startsWith("disp("))
                digits << n;
        }
        if (!digits.isEmpty())
            QCOMPARE(digits, (QStringList{"disp(0)", "disp(1)", "disp(2)", "disp(3)"}));
        for (auto* button : d->findChildren<QPushButton*>()) {
            auto* iface = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(iface->text(QAccessible::Name), button->text());
        }
        for (int i = 0; i < 4; ++i)
            if (auto* digit = d->control(ui::indexed("disp", i))) {
                auto* iface = QAccessible::queryAccessibleInterface(digit);
                QCOMPARE(iface->text(QAccessible::Name), QString("0528")[i]);
                QCOMPARE(iface->text(QAccessible::Description),
                         QString("Answer digit %1").arg(i + 1));
            }
    }
}

// Whatever faces are installed, no caption is left to boxes of missing
// glyphs. This runs with and without the Japanese faces installed.
void DialogTest::everyTextHasItsGlyphs() {
    b->window.setTag("0528");
    b->type("1234");
    QList<QWidget*> windows{&b->window};
    std::vector<std::unique_ptr<ui::Form>> dialogs;
    for (const QString& name : alldialogs)
        windows << dialogs.emplace_back(make(name, b->window)).get();
    for (QWidget* w : windows) {
        for (auto* label : w->findChildren<QLabel*>())
            for (QChar c : label->text())
                QVERIFY2(QFontMetrics(label->font()).inFont(c), qPrintable(label->objectName()));
        for (auto* button : w->findChildren<QPushButton*>())
            for (QChar c : button->text())
                QVERIFY2(c == '&' || QFontMetrics(button->font()).inFont(c),
                         qPrintable(button->objectName()));
    }
    qInfo("the board's entry boxes are drawn in %s",
          qPrintable(QFontInfo(b->window.control("dbox(0)")->font()).family()));
}

namespace {
QStringList cacheinserts;
} // namespace

// Qt keeps an interface made while a window's constructor runs (for a
// change it is told of, the title) as one for the class then being built,
// and makes another once the window is whole: a screen reader told of the
// first finds the window under the second later, or the first gone. Each
// window is one object to assistive technology.
void DialogTest::eachWindowIsOneAccessibleObject() {
    cacheinserts.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("qt.accessibility.cache.debug=true"));
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& where, const QString& m) {
            if (QLatin1String(where.category) == QLatin1String("qt.accessibility.cache") &&
                m.startsWith(QLatin1String("insert")))
                cacheinserts << m;
        });
    auto lost = make("tarviklost", b->window);
    lost->show();
    QVERIFY(QTest::qWaitForWindowExposed(lost.get()));
    QAccessible::queryAccessibleInterface(lost.get());
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    const QString object = QStringLiteral("(0x%1").arg(quintptr(lost.get()), 0, 16);
    const QStringList made = cacheinserts.filter(object);
    QVERIFY2(made.size() == 1, qPrintable(made.join(QLatin1Char('\n'))));
}

// A press that opens a dialog returns with the dialog open: a screen reader
// waits for its request's answer, which must not wait for the dialog to close.
void DialogTest::aScreenReadersPressIsAnsweredWithTheDialogOpen() {
    // Should the press wait for the dialog, this closes it: the test fails
    // rather than hangs.
    QTimer::singleShot(2000, &b->window, [this] {
        if (auto* d = ui::modalwindow(b->session))
            d->close();
    });
    QAccessible::queryAccessibleInterface(b->button("giveup"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ui::Form* d = ui::modalwindow(b->session);
    QVERIFY(d);
    QCOMPARE(d->objectName(), QString("tarvikgvup"));
    QVERIFY(d->isVisible());
    d->close();
}

// The gothic is drawn in a sans face and the mincho in a serif one, by the
// Japanese faces where they are installed and by DejaVu where only it is,
// whether or not fontconfig has its aliases. This runs with the Japanese
// faces, and with DejaVu alone with and without the aliases.
void DialogTest::standInsKeepTheirKind() {
    const bool japanese = QFontDatabase::families().contains(QStringLiteral("IPAPGothic"));
    QCOMPARE(QFontInfo(ui::font(ui::Face::gothic, 9)).family(),
             japanese ? QStringLiteral("IPAPGothic") : QStringLiteral("DejaVu Sans"));
    QCOMPARE(QFontInfo(ui::font(ui::Face::mincho, 9)).family(),
             japanese ? QStringLiteral("IPAPMincho") : QStringLiteral("DejaVu Serif"));
}

QTEST_MAIN(DialogTest)
#include "dialog_test.moc"
