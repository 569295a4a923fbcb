/*
 * Sounds the beep with which controls refuse input, through one replaceable process-wide handler,
 * falling back to the platform's beep while no handler is set.
 */
#include "SystemBeep.h"

#include <QApplication>

#include <utility>

namespace {
std::function<void()>& BeepHandler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void SystemBeep()
{
    if (const auto& handler = BeepHandler())
        handler();
    else
        QApplication::beep();
}

std::function<void()> SetSystemBeepHandler(std::function<void()> handler)
{
    return std::exchange(BeepHandler(), std::move(handler));
}
