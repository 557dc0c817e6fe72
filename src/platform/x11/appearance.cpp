#include "platform/appearance.h"

#include "platform/appearance_env.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QSettings>
#include <QVariant>

namespace trundle::platform {

namespace {

// One value of the desktop portal's settings; nothing when no portal answers (100 ms at most).
std::optional<QVariant> portalSetting(const QString& group, const QString& key) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Settings", "Read");
    call << group << key;
    QDBusMessage reply = bus.call(call, QDBus::Block, 100);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // The value comes wrapped in a variant, sometimes twice.
    QVariant v = reply.arguments().front();
    while (v.canConvert<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
    return v;
}

}  // namespace

bool prefersDarkMode() {
    if (auto o = appearanceOverride("TRUNDLE_DARK")) return *o;
    // 1 = prefer dark, 2 = prefer light, 0 = no preference.
    if (auto v = portalSetting("org.freedesktop.appearance", "color-scheme")) {
        uint scheme = v->toUInt();
        if (scheme == 1) return true;
        if (scheme == 2) return false;
    }
    const QPalette p = QGuiApplication::palette();
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

bool prefersReducedMotion() {
    if (auto o = appearanceOverride("TRUNDLE_REDUCED_MOTION")) return *o;
    // GNOME, through the portal.
    if (auto v = portalSetting("org.gnome.desktop.interface", "enable-animations"))
        if (v->typeId() == QMetaType::Bool && !v->toBool()) return true;
    // KDE: animation speed set to instant.
    QSettings kde(QDir::homePath() + "/.config/kdeglobals", QSettings::IniFormat);
    QVariant factor = kde.value("KDE/AnimationDurationFactor");
    return factor.isValid() && factor.toDouble() == 0.0;
}

}  // namespace trundle::platform
