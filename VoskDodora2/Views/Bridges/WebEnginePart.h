#pragma once

#include "Views/Bridges/WebEngineModule.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

namespace vosk {

// One hook through which the screens reach a part of the web engine's
// module (a page engine, a view): the module installs the maker, and asking
// for it first loads the module when nothing installed one yet. Main thread.
template<class Maker>
class WebEnginePart {
public:
    void install(Maker maker)
    {
        m_maker = std::move(maker);
    }

    // The installed maker, or null when the module could not be loaded.
    const Maker* maker()
    {
        Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
        if (!m_maker)
            WebEngineModule::load();
        return m_maker ? &m_maker : nullptr;
    }

private:
    Maker m_maker;
};

} // namespace vosk
