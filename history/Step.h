#pragma once

#include <cstddef>
#include <string_view>

namespace vorunda {

// One step the user took on the picture, in the shape of an undo command: it
// knows how to take itself back and how to take itself again, what it holds
// and the name the Edit menu gives it. A step is made where its change is
// made, just after it, on the picture it changed, which must outlive it.
//
// redo() takes the step again after undo() took it back (再実行); it is not
// the program's やり直し, which is a step of its own.
class Step {
public:
    virtual ~Step() = default;

    virtual void undo() = 0;
    virtual void redo() = 0;
    // The step's name, UTF-8, as the undo and redo entries show it.
    virtual std::string_view text() const = 0;
    // The memory the step holds, in bytes, itself included.
    virtual std::size_t size() const = 0;
    // Whether the change left the picture as it was: such a step undoes
    // nothing and is not kept.
    virtual bool isObsolete() const = 0;
};

} // namespace vorunda
