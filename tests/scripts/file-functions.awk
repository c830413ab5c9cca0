# Prints "scope::name file kind local" for each name a C++ source defines at namespace scope: a
# function ("function"), a constant or variable ("value") or a type ("type"); scope is the named
# namespaces around it (an anonymous one adds nothing: its names are its namespace's) and local is 1
# inside an anonymous namespace. A definition may be indented and may stand in an extern "C" block.
# Member definitions ("Class::name("), declarations and what lies inside a class or a function are
# left out; raw strings are passed over.
function emit(kind, name) {
    key = scope() "::" name
    if (name != "" && !(key in seen)) { seen[key] = 1; print key, FILENAME, kind, local() }
}
function scope(   s, i) { s = ""; for (i = 1; i <= top; i++) if (names[i] != "" && names[i] != "\"C\"") s = s "::" names[i]; return s }
function local(   i) { for (i = 1; i <= top; i++) if (names[i] == "") return 1; return 0 }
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
FNR == 1 { delete seen; pending = ""; inraw = 0; incomment = 0; depth = 0; top = 0 }
inraw { if ($0 ~ /\)[A-Za-z_]*"/) inraw = 0; next }
/R"[A-Za-z_]*\(/ && $0 !~ /\)[A-Za-z_]*"/ { inraw = 1; next }
incomment { if ($0 ~ /\*\//) incomment = 0; next }
/^[ \t]*\/\*/ && $0 !~ /\*\// { incomment = 1; next }
/^[ \t]*namespace([ \t]+[A-Za-z_:][A-Za-z_0-9:]*)?[ \t]*\{/ {
    n = $0; sub(/^[ \t]*namespace[ \t]*/, "", n); sub(/[ \t]*\{.*/, "", n)
    names[++top] = n; opened[top] = depth + 1
    braces($0); next
}
# An extern "C" block: its names are those of the namespace around it.
/^[ \t]*extern[ \t]+"C"[ \t]*\{/ { names[++top] = "\"C\""; opened[top] = depth + 1; braces($0); next }
pending != "" {
    # a header over several lines: a definition when "{" comes before ";"
    if ($0 ~ /^[^;]*\{/) emit("function", pending)
    if ($0 ~ /[;{]/) pending = ""
    braces($0); next
}
/^[ \t]*[A-Za-z_~]/ && depth == top {
    line = $0
    sub(/^[ \t]+/, "", line)
    sub(/\/\/.*/, "", line)
    gsub(/__attribute__[ \t]*\(\(([^()]|\([^()]*\))*\)\)[ \t]*/, "", line)
    gsub(/\[\[[^]]*\]\][ \t]*/, "", line)
    sub(/^extern[ \t]+"C"[ \t]+/, "", line)
    if (line ~ /^(TEST|TEST_F|TEST_P|TYPED_TEST|INSTANTIATE_TEST_SUITE_P|BENCHMARK|BENCHMARK_MAIN|namespace|using|return|if|for|while|switch|Q_[A-Z_]+|QTEST_[A-Z_]+|extern|template|static_assert|public|private|protected|case|default|typedef|friend|operator)([^A-Za-z0-9_]|$)/) { braces($0); next }
    if (line ~ /^(struct|class|union|enum)[ \t]/) {
        # a type defined here (a declaration "struct X;" defines none)
        t = line; sub(/^enum[ \t]+(class|struct)[ \t]+/, "enum ", t); sub(/^[a-z]+[ \t]+/, "", t)
        if (t !~ /^[A-Za-z_][A-Za-z_0-9]*[ \t]*;/ && match(t, /^[A-Za-z_][A-Za-z_0-9]*/)) emit("type", substr(t, RSTART, RLENGTH))
        braces($0); next
    }
    # a constant or variable: "type name = ...", "type name{...}", "type name[] = ...", "type name;"
    if (match(line, /^[^(=;{]*[^A-Za-z_0-9:.>(=;{][A-Za-z_][A-Za-z_0-9]*[ \t]*(\[[^]]*\])?[ \t]*[=;{]/)) {
        v = substr(line, 1, RLENGTH - 1); sub(/[ \t]*(\[[^]]*\])?[ \t]*$/, "", v)
        if (match(v, /[A-Za-z_][A-Za-z_0-9]*$/) && v !~ /::[A-Za-z_][A-Za-z_0-9]*$/) emit("value", substr(v, RSTART, RLENGTH))
        braces($0); next
    }
    if (line !~ /^[^(]*[=\{]/ && match(line, /[A-Za-z_~][A-Za-z_0-9]*[ \t]*\(/)) {
        head = substr(line, 1, RSTART - 1)
        n = substr(line, RSTART, RLENGTH); sub(/[ \t]*\($/, "", n)
        if (!(head ~ /::[ \t]*$/ || head ~ /^[ \t]*$/ || n == "operator")) {
            if (line ~ /\)[^;]*\{/ || (line ~ /\{[ \t]*$/ && line !~ /;/)) emit("function", n)
            else if (line !~ /;/) pending = n
        }
    }
}
{ braces($0) }
