#pragma once

#include "ui/BusyPointer.h"
#include "ui/SelectionProtocol.h"

#include <optional>

namespace vorunda {

class Form1;

// The click protocol on the main window: connects Start, Redo and the mouse on
// picOne to the protocol, and shows its captions, command availability and
// busy pointer on the window's controls.
class CircleSelection : public SelectionView {
public:
    explicit CircleSelection(Form1& form);

    SelectionProtocol& protocol() { return protocol_; }

    void setCaption(Caption caption, std::string_view text) override;
    void applyAvailability(AvailabilityEvent event) override;
    void setBusy(bool busy) override;

private:
    Form1& form_;
    SelectionProtocol protocol_;
    std::optional<BusyPointer> busyPointer_;
};

} // namespace vorunda
