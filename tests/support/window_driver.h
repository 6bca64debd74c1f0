#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Driving a window's controls from a test, by the controls' object names.

// The window's control of that name; a missing control stops the test run with its name.
template <typename T>
T* control(const QWidget* window, const QString& name)
{
    T* c = window->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// The indexed text box Text1(index).
inline QLineEdit* box(const QWidget* window, int index)
{
    return control<QLineEdit>(window, QStringLiteral("Text1_%1").arg(index));
}

inline QComboBox* list(const QWidget* window, const char* name)
{
    return control<QComboBox>(window, QString::fromLatin1(name));
}

inline QStringList entries(const QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// The operator picks an entry of a list.
inline void choose(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// By its text, matched as the list's own search matches it (case aside unless asked).
inline void choose(QComboBox* list, const QString& text, Qt::MatchFlags how = Qt::MatchFixedString)
{
    const int index = list->findText(text, how);
    QVERIFY2(index >= 0, qPrintable(text));
    choose(list, index);
}

class frmNew;

// Opens the test window as the toolbar's New does, shown and active.
void openNewTestWindow(QPointer<frmNew>& w);
