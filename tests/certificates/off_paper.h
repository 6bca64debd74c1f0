#pragma once

// What the page-setup tests share about a Save that would put a certificate off its paper: the
// boxes as typed, and the alert that refuses them read back into its parts.

#include "dialog_script.h"

#include "certificates/common/page_setup.h"
#include "platform/dialogs.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <functional>
#include <optional>

namespace OffPaper {

// Sets the boxes "box=text" as typing or the spinners would leave them.
inline void typeInto(PageSetupDialog* d, const QStringList& typed)
{
    for (const QString& t : typed) {
        const qsizetype eq = t.indexOf(u'=');
        d->Text1[t.left(eq).toInt()]->setText(t.mid(eq + 1));
    }
}

inline bool keepsTyped(PageSetupDialog* d, const QStringList& typed)
{
    for (const QString& t : typed) {
        const qsizetype eq = t.indexOf(u'=');
        if (d->Text1[t.left(eq).toInt()]->text() != t.mid(eq + 1))
            return false;
    }
    return true;
}

// The refusal's parts: the item as named ("The item \"Move All\"", "The frame Shape10"), the edge
// ("bottom"), how far beyond it (whole twips), the print type ("without label"), how many more
// items would leave the paper, the printer whose printable area the item would leave (empty: the
// paper's edge), and whether the twips count from where the certificate prints at the Default
// values (on an edge of that area it already reaches past).
struct Refusal
{
    QString item;
    QString edge;
    int twips = 0;
    QString printType;
    int more = 0;
    QString printer;
    bool pastDefaults = false;
};

inline std::optional<Refusal> read(const QString& text)
{
    static const QRegularExpression rx(QStringLiteral(
        "^(The .+) would print (\\d+) twips? (?:beyond the (left|top|right|bottom) edge of the paper|(further )?beyond the "
        "printable area of the printer \"(.+)\" at the (left|top|right|bottom) edge( than it prints at the "
        "Default values)?) \\(printed (with label|without label)\\)\\."
        "(?: (\\d+) more items? would print (off the paper|outside that area) too\\.)?"
        "\r\n\r\nNothing has been saved: correct the values and save again\\.$"));
    const QRegularExpressionMatch m = rx.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool area = !m.captured(5).isEmpty();
    const bool further = !m.captured(4).isEmpty();
    // "further beyond" goes with "than ... at the Default values"; the rest is said of the paper,
    // or of the printable area, as the first item is.
    if (further != !m.captured(7).isEmpty()
        || (!m.captured(10).isEmpty() && (m.captured(10) == u"outside that area") != area))
        return std::nullopt;
    return Refusal{m.captured(1), area ? m.captured(6) : m.captured(3), m.captured(2).toInt(), m.captured(8),
                   m.captured(9).toInt(), m.captured(5), further};
}

// Types into the boxes and presses Save, which must refuse: one alert, titled and marked as the
// window's other alerts, naming the item (when given) and the edge; the row (`stored` reads it)
// unchanged, the boxes keeping what was typed, Save still enabled.
inline void saveRefused(DialogScript& script, PageSetupDialog* d, const QStringList& typed, const QString& item,
                        const QString& edge, const std::function<QVariantList()>& stored)
{
    typeInto(d, typed);
    const QVariantList before = stored();
    script.answerOk();
    d->cmdSave->click();
    QCOMPARE(script.shown().size(), 1);
    QCOMPARE(script.last().title, QStringLiteral("Alert message"));
    QCOMPARE(script.last().icon, Dialogs::Icon::Critical);
    const std::optional<Refusal> refusal = read(script.last().text);
    QVERIFY2(refusal, qPrintable(script.last().text));
    if (!item.isEmpty())
        QCOMPARE(refusal->item, item);
    QCOMPARE(refusal->edge, edge);
    QVERIFY(refusal->twips > 0);
    QCOMPARE(stored(), before);
    QVERIFY(keepsTyped(d, typed));
    QVERIFY(d->cmdSave->isEnabled());
}

} // namespace OffPaper
