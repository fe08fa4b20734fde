#pragma once

#include <QStringView>

namespace tolvex::shell::qt {

// Whether an entry of a StatusNotifierWatcher's RegisteredStatusNotifierItems names the item
// that the connection service serves at path. Watchers write their entries each in their own
// way: the bus name alone (for the item at the usual path), the name followed by the path
// ("name/path"), the name and the path joined by "@" ("name@/path"), or the path alone.
bool ListedItemIs(QStringView listed, QStringView service, QStringView path);

}  // namespace tolvex::shell::qt
