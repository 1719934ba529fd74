#pragma once

#include "editor/EditorServices.h"

// The save dialog as the user meets it: Qt's own file dialog, application-modal.
class QtEditorServices final : public EditorServices
{
public:
    QString saveFile(const QString &filter, const QString &suggested) override;
};
