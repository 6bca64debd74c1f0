/*
 * Sets up password entry: a box that echoes stars through its own proxy style, and the dialog's Ok
 * and Cancel buttons, both parented to the dialog.
 */
#include "platform/password_box.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

namespace {

class StarPasswordStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void makeStarPasswordBox(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    auto* style = new StarPasswordStyle;
    // Parented to the box, the style is deleted with it; setStyle does not take ownership.
    style->setParent(box);
    box->setStyle(style);
}

PasswordButtons makePasswordButtons(QWidget* dialog)
{
    auto* ok = new QPushButton(QStringLiteral("O&k"), dialog);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Cancel never becomes default on focus, so Enter keeps going to Ok.
    cancel->setAutoDefault(false);
    return {ok, cancel};
}
