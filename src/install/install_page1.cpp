/*
 * Collects the instrument key on the first page of the installation wizard and checks it before
 * moving on. The key is typed into a masked "AAAA-AAAA" box. Clicking Next checks the characters,
 * derives the analyser model from the first four, and stores both the model and the key in the
 * shared app state. It then opens page 2 and closes this page.
 */
#include "install/install_page1.h"

#include "platform/dialogs.h"
#include "platform/masked_edit.h"
#include "session/app_state.h"
#include "platform/hex_dec.h"
#include "session/centre.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
void keyError(const char* text)
{
    Dialogs::message(QString::fromLatin1(text), QString::fromLatin1(InstallWizard::MessageTitle),
                     Dialogs::Icon::Critical);
}
}

frmInstalSettings1::frmInstalSettings1() : WizardPage("frmInstalSettings1", "Installation Settings (1of 5)")
{
    Frame1 = makeFrame("Key Details ");
    auto* label = new QLabel(QStringLiteral("Key :"), Frame1);
    MaskEdBox1 = new MaskedEdit(QStringLiteral("AAAA-AAAA"), u'_', Frame1);
    MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
    label->setBuddy(MaskEdBox1);
    auto* frameLayout = new QHBoxLayout(Frame1);
    frameLayout->addWidget(label);
    frameLayout->addWidget(MaskEdBox1);

    cmdNext = makeButton("cmdNext", "Ne&xt", true);
    layOut(Frame1, {cmdNext});

    connect(cmdNext, &QPushButton::clicked, this, &frmInstalSettings1::cmdNext_Click);
    connect(MaskEdBox1, &QLineEdit::textChanged, this, &frmInstalSettings1::MaskEdBox1_Change);
    fixSizeAndCentre();
}

void frmInstalSettings1::MaskEdBox1_Change()
{
    // Any edit turns Next back on. The key itself is checked only when Next is clicked.
    cmdNext->setEnabled(true);
}

void frmInstalSettings1::cmdNext_Click()
{
    // Positions 1-4 and 6-9 must be hexadecimal digits; an unfilled position ("_") fails.
    const QString key = MaskEdBox1->text();
    // Walks the nine mask positions and skips index 4, the dash. A text shorter than nine
    // characters fails through the size test instead of reading past its end.
    for (int i = 0; i < 9; ++i) {
        if (i == 4)
            continue;
        if (i >= key.size() || !isHexDigit(key.at(i))) {
            keyError("Invalid key.");
            return;
        }
    }

    App& a = app();
    // The first four characters, passed through hex_dec, must come to 201, 202 or 205. Any other
    // value is refused before anything else in the state is set.
    a.intmodel = hex_dec(key.left(4)).toInt();
    if (a.intmodel != 201 && a.intmodel != 202 && a.intmodel != 205) {
        keyError("Invalid Key.");
        return;
    }
    a.AnalyserModel = AnalyserModelFor(a.intmodel, false);
    // The key is kept in upper case. Page 2's Back puts this stored text back into the box.
    a.InstrumentKey = key.toUpper();

    // The next page is opened first and this one is closed afterwards.
    ShowInstalSettings2();
    closeByProgram();
}
