// Test helpers for windows that run modally: act on a modal window once it is up.
#pragma once

#include "platform/ui/Forms.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Runs action on the first visible modal window of class T as soon as one is up.
template <class T>
void WhenModal(std::function<void(T&)> action)
{
    auto shown = [] () -> T* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = dynamic_cast<T*>(w); form && form->Modal() && form->isVisible()) return form;
        return nullptr;
    };
    mwtest::WhenReady([shown] { return shown() != nullptr; }, [shown, action = std::move(action)] { action(*shown()); },
                      "the modal window");
}

// Runs action on the modal dialog (a QDialog) of class T once it is up.
template <class T>
void WhenDialog(std::function<void(T&)> action)
{
    auto shown = [] { return qobject_cast<T*>(QApplication::activeModalWidget()); };
    mwtest::WhenReady([shown] { return shown() && shown()->isVisible(); },
                      [shown, action = std::move(action)] { action(*shown()); },
                      std::string("the dialog ") + T::staticMetaObject.className());
}
