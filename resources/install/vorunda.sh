#!/bin/sh
# Starts the program from its application folder, where its help file lies
# beside it, wherever the package or prefix put both.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/vorunda/vorunda" "$@"
