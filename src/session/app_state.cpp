/*
 * Keeps the single application state object, resets it for tests, maps key model codes to analyser
 * models and refreshes the CO-corrector flag from settings.
 */
#include "session/app_state.h"

#include "platform/numbers.h"
#include "platform/settings_store.h"

#include <QMainWindow>

App& app()
{
    static App a;
    return a;
}

void resetApp()
{
    // Assigns over the static object, so references from app() taken earlier stay valid.
    app() = App{};
}

qint32 AnalyserModelFor(qint32 modelCode, bool kerala)
{
    switch (modelCode) {
    case 201: return kerala ? 4 : 0;
    case 202: return 1;
    case 205: return 2;
    default: return modelCode;
    }
}

bool refreshCoCorrector()
{
    const QString check = SettingsStore::get(QStringLiteral("CHECK"));
    if (const auto b = Num::toBool(check))
        app().CoCorrector = *b;
    return app().CoCorrector;
}
