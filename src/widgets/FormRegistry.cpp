#include "FormRegistry.h"
#include "PlaceholderForm.h"
#include <QHash>

namespace FormRegistry {

static QHash<QString, Factory>& table()
{
    static QHash<QString, Factory> t;
    return t;
}

void add(const QString& className, Factory factory) { table().insert(className, std::move(factory)); }
bool has(const QString& className) { return table().contains(className); }

QDialog* create(const QString& className, const QString& caption)
{
    auto it = table().find(className);
    if (it != table().end())
        return it.value()();
    return new PlaceholderForm(className, caption);
}

QStringList registered() { return table().keys(); }

} // namespace FormRegistry
