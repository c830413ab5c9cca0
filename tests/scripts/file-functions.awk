# Prints "scope::name file" for each function a C++ source defines at namespace scope, scope being
# the named namespaces around it (an anonymous one adds nothing: its names are its namespace's). In
# this project's layout such a definition starts in column 0 (namespaces indent nothing), with the
# function's name before its first "(" and a "{" before any ";". Member definitions
# ("Class::name(") and declarations are left out; raw strings are passed over.
function emit(name) {
    key = scope() "::" name
    if (name != "" && !(key in seen)) { seen[key] = 1; print key, FILENAME }
}
function scope(   s, i) { s = ""; for (i = 1; i <= top; i++) if (names[i] != "") s = s "::" names[i]; return s }
# Counts the braces of a line outside its strings, characters and comment, closing the namespaces
# that end on it.
function braces(text,   t, i, c) {
    t = text
    gsub(/"([^"\\]|\\.)*"/, "", t)
    gsub(/'([^'\\]|\\.)'/, "", t)
    sub(/\/\/.*/, "", t)
    for (i = 1; i <= length(t); i++) {
        c = substr(t, i, 1)
        if (c == "{") depth++
        else if (c == "}") { depth--; while (top > 0 && opened[top] > depth) top-- }
    }
}
FNR == 1 { delete seen; pending = ""; inraw = 0; depth = 0; top = 0 }
inraw { if ($0 ~ /\)[A-Za-z_]*"/) inraw = 0; next }
/R"[A-Za-z_]*\(/ && $0 !~ /\)[A-Za-z_]*"/ { inraw = 1; next }
/^namespace([ \t]+[A-Za-z_:][A-Za-z_0-9:]*)?[ \t]*\{/ {
    n = $0; sub(/^namespace[ \t]*/, "", n); sub(/[ \t]*\{.*/, "", n)
    names[++top] = n; opened[top] = depth + 1
    braces($0); next
}
pending != "" {
    # a header over several lines: a definition when "{" comes before ";"
    if ($0 ~ /^[^;]*\{/) emit(pending)
    if ($0 ~ /[;{]/) pending = ""
    braces($0); next
}
/^[A-Za-z_~]/ && depth == top {
    line = $0
    sub(/\/\/.*/, "", line)
    if (line ~ /^(TEST|TEST_F|TEST_P|INSTANTIATE_TEST_SUITE_P|BENCHMARK|namespace|using|return|if|for|while|switch|Q_[A-Z_]+|QTEST_[A-Z_]+|extern|template|static_assert|public|private|protected|case|default|struct|class|union|enum|typedef)([^A-Za-z0-9_]|$)/) { braces($0); next }
    # a constant or variable ("type name = f(...)", "type name{...}") is no function
    if (line !~ /^[^(]*[=\{]/ && match(line, /[A-Za-z_~][A-Za-z_0-9]*[ \t]*\(/)) {
        head = substr(line, 1, RSTART - 1)
        n = substr(line, RSTART, RLENGTH); sub(/[ \t]*\($/, "", n)
        if (!(head ~ /::[ \t]*$/ || head ~ /^[ \t]*$/ || n == "operator")) {
            if (line ~ /\)[^;]*\{/ || (line ~ /\{[ \t]*$/ && line !~ /;/)) emit(n)
            else if (line !~ /;/) pending = n
        }
    }
}
{ braces($0) }
