#include "listed_item.h"

namespace tolvex::shell::qt {

bool ListedItemIs(QStringView listed, QStringView service, QStringView path) {
    // A path alone: the watcher names no connection.
    if (listed.startsWith(u'/')) return listed == path;
    if (!listed.startsWith(service)) return false;
    QStringView rest = listed.sliced(service.size());
    if (rest.isEmpty()) return true;
    if (rest.startsWith(u'@')) rest = rest.sliced(1);
    return rest == path;
}

}  // namespace tolvex::shell::qt
