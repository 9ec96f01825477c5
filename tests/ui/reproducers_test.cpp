// The faults of Qt that a plain Qt program shows with no desktop, each
// against the gate of the workaround the game has for it: a fault that no
// longer shows where the gate builds the workaround fails, and the gate can
// be narrowed; one that shows where the gate leaves it out fails too.
// Nothing of the game's but the gates.
#include "ui/quirks/namelesswindow.h"

#include <QAccessible>
#include <QDialog>
#include <QTest>

class ReproducersTest : public QObject {
    Q_OBJECT
private slots:
    void aWindowNotShownIsNamedByItsTitle();
};

void ReproducersTest::aWindowNotShownIsNamedByItsTitle() {
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Plain board"));
    QDialog dialog(&owner);
    dialog.setWindowTitle(QStringLiteral("About"));
    for (QWidget* window : {&owner, static_cast<QWidget*>(&dialog)}) {
        const QString name = QAccessible::queryAccessibleInterface(window)->text(QAccessible::Name);
        const bool nameless = name.isEmpty();
        if (nameless != ui::quirks::namelesswindow::built)
            QFAIL(qPrintable(
                nameless ? QStringLiteral("%1, not yet shown, is nameless on Qt %2: the game's "
                                          "naming by title, built from Qt 6.11 on, is needed here")
                               .arg(window->windowTitle(), qVersion())
                         : QStringLiteral("%1, not yet shown, is named \"%2\" on Qt %3: Qt has "
                                          "mended it, and the naming's gate may be narrowed")
                               .arg(window->windowTitle(), name, qVersion())));
        if (!nameless)
            QCOMPARE(name, window->windowTitle());
    }
    // Shown, Qt names it by its title on every version.
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QCOMPARE(QAccessible::queryAccessibleInterface(&owner)->text(QAccessible::Name),
             owner.windowTitle());
}

QTEST_MAIN(ReproducersTest)
#include "reproducers_test.moc"
