// The function library's frame; its exports follow.
