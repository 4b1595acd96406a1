#pragma once

namespace tamso {

// Gives the painted widgets of the columns their roles for screen readers: a column is a list, a todo
// row a list item, a drag handle a button. Installs its factory once; later calls do nothing.
void installColumnAccessibility();

} // namespace tamso
