#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file names its licence in its first two lines.
#   check_spdx.sh SOURCE_DIR
set -euo pipefail
cd "$1"
missing=0
while IFS= read -r -d '' file; do
    head -n 2 "$file" | grep -q 'SPDX-License-Identifier: MIT' || { echo "no SPDX line: $file"; missing=1; }
done < <(find . -path ./build -prune -o -path './.git' -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' -o -name 'CMakeLists.txt' -o -name '*.sh' \
       -o -name '*.desktop' -o -path './scripts/*' -o -path './.ci/*' \) -print0)
[ "$missing" -eq 0 ] && echo "every source file carries its SPDX line"
exit "$missing"
